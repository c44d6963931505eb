#include "common/fileerror.h"

#include "common/error.h"

#include "common/errnotext.h"

#include <QFile>

namespace orvanta {

QString fileErrorText(int errnoValue, const QString& path)
{
    return QString::fromStdString(errnoText(errnoValue, QFile::encodeName(path).toStdString()));
}

void throwFileError(int errnoValue, const QString& path)
{
    throw Error(fileErrorText(errnoValue, path).toStdString());
}

}  // namespace orvanta
