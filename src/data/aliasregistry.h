#pragma once

#include <QString>

namespace orvanta {

// The alias registry: names a database directory by an alias. Kept in
// QSettings("Orvanta", "engine"), group "Aliases"; a relative path resolves
// against the working directory.
class AliasRegistry {
public:
    AliasRegistry();                                  // the user's registry
    explicit AliasRegistry(const QString& iniFile);   // a registry file of its own (tests)

    bool contains(const QString& alias) const;
    QString path(const QString& alias) const;          // as stored; empty when unknown
    void add(const QString& alias, const QString& path);
    QString resolve(const QString& alias) const;       // absolute directory of the alias

private:
    QString iniFile_;
};

}  // namespace orvanta
