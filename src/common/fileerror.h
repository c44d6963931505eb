#pragma once

#include <QString>

namespace orvanta {

// The message for a failed text-file operation on `path`: the runtime's
// words of common/errnotext.h ("File not found", "Invalid filename", "File
// access denied", "Disk full", "I/O error %d").
QString fileErrorText(int errnoValue, const QString& path);

// Throws orvanta::Error with fileErrorText.
[[noreturn]] void throwFileError(int errnoValue, const QString& path);

}  // namespace orvanta
