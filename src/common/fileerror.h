#pragma once

#include <QString>

namespace orvanta {

// The message for a failed text-file operation on `path`: the runtime's
// words of common/errnotext.h ("File not found", "Invalid filename", "File
// access denied", "Disk full", "I/O error %d").
QString fileErrorText(int errnoValue, const QString& path);

// The same with the file and the cause, as every file error is reported:
// "Invalid filename: /home/ann/awards.prn (the folder does not exist)".
QString fileErrorMessage(int errnoValue, const QString& path);

// Throws orvanta::Error with fileErrorMessage.
[[noreturn]] void throwFileError(int errnoValue, const QString& path);

}  // namespace orvanta
