/*
 * Gives Qt callers the file error texts of errnotext.h, passing the path as QFile::encodeName
 * bytes and returning the text as a QString.
 */
#include "common/fileerror.h"

#include "common/error.h"

#include "common/errnotext.h"

#include <QFile>

namespace orvanta {

QString fileErrorText(int errnoValue, const QString& path)
{
    return QString::fromStdString(errnoText(errnoValue, QFile::encodeName(path).toStdString()));
}

QString fileErrorMessage(int errnoValue, const QString& path)
{
    const std::string message = orvanta::fileErrorMessage(errnoValue, QFile::encodeName(path).toStdString());
    // Decoded as local 8-bit, since the message holds the path in the file system's encoding.
    return QString::fromLocal8Bit(message.data(), qsizetype(message.size()));
}

void throwFileError(int errnoValue, const QString& path)
{
    throw Error(fileErrorMessage(errnoValue, path).toStdString());
}

}  // namespace orvanta
