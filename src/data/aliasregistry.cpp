/*
 * Maps aliases to database directories in the Aliases group of a settings store: the user's store
 * when no ini file was given, otherwise that ini file. Every call opens its own QSettings through
 * openSettings, so nothing is held between calls but the file name.
 */
#include "data/aliasregistry.h"

#include <QDir>
#include <QSettings>
#include <memory>

namespace orvanta {

namespace {
const QString kAliasGroup = QStringLiteral("Aliases");
}  // namespace

AliasRegistry::AliasRegistry() = default;
AliasRegistry::AliasRegistry(const QString& iniFile) : iniFile_(iniFile) {}

namespace {
std::unique_ptr<QSettings> openSettings(const QString& iniFile)
{
    if (iniFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Orvanta"), QStringLiteral("engine"));
    return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
}
}  // namespace

bool AliasRegistry::contains(const QString& alias) const
{
    auto s = openSettings(iniFile_);
    s->beginGroup(kAliasGroup);
    return s->contains(alias);
}

QString AliasRegistry::path(const QString& alias) const
{
    auto s = openSettings(iniFile_);
    s->beginGroup(kAliasGroup);
    return s->value(alias).toString();
}

void AliasRegistry::add(const QString& alias, const QString& path)
{
    auto s = openSettings(iniFile_);
    s->beginGroup(kAliasGroup);
    s->setValue(alias, path);
    s->endGroup();
    // Written out at once, not only when the settings object goes at the end of this call.
    s->sync();
}

QString AliasRegistry::resolve(const QString& alias) const
{
    const QString p = path(alias);
    // An unknown alias has an empty path and so resolves to the working directory; a relative path
    // is made absolute against it.
    return QDir(p.isEmpty() ? QStringLiteral(".") : p).absolutePath();
}

}  // namespace orvanta
