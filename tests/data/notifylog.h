/*
 * Records each received signal as one line in log, with its row range or field name, so a test can
 * compare the exact order of dataset or data source notifications against an expected list.
 */
#pragma once

#include <QObject>
#include <QStringList>

// Writes each notification of a dataset or data source as a line.
class NotifyLog : public QObject {
    Q_OBJECT
public:
    QStringList log;

public slots:
    void inserted(int first, int last) { log << QStringLiteral("inserted %1 %2").arg(first).arg(last); }
    void removed(int first, int last) { log << QStringLiteral("removed %1 %2").arg(first).arg(last); }
    void changed(int first, int last) { log << QStringLiteral("changed %1 %2").arg(first).arg(last); }
    void reset() { log << QStringLiteral("reset"); }
    void current() { log << QStringLiteral("current"); }
    void state() { log << QStringLiteral("state"); }
    void field(const QString& name) { log << QStringLiteral("field ") + name; }
};
