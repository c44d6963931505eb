#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// GoogleTest prints a QString (and so a QStringList) as its text, not as
// bytes, when an assertion on it fails.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
