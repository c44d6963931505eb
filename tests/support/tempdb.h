/*
 * Gives each test its own temporary database directory, which is deleted when the TempDb is
 * destroyed, and opens a TDataModule2 on it with a chosen busy timeout.
 */
#pragma once

#include "data/datamodule.h"
#include "support/qtprint.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace orvanta::test {

// A fresh database directory for one test, removed afterwards.
struct TempDb {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Each call opens a new module on the same directory. The timeout defaults to 5000 ms.
    std::unique_ptr<TDataModule2> module(int busyTimeoutMs = 5000) const
    {
        Database::Options o;
        o.busyTimeoutMs = busyTimeoutMs;
        return std::make_unique<TDataModule2>(dir.path(), o);
    }
};

}  // namespace orvanta::test
