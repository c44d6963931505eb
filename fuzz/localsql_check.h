#pragma once

// The check the SQL translator's fuzz harness makes, shared with the test that
// replays the harness's corpus: two statements, the first translated through
// the cache of translations by shape (so that a second statement of the same
// shape is served from it), the second both through the cache and from its
// own text. Both ways must give the same SQL, values, kind and target table,
// or fail with the same message.

#include "common/error.h"
#include "data/localsql.h"

#include <QString>
#include <string>

namespace orvanta::fuzzcheck {

struct Outcome {
    bool failed = false;
    std::string message;
    TranslatedSql sql;
};

template <typename Translate>
Outcome outcomeOf(Translate translate, const QString& statement)
{
    Outcome o;
    try {
        o.sql = translate(statement);
    } catch (const Error& e) {
        o.failed = true;
        o.message = e.what();
    }
    return o;
}

// Empty when both ways agree, else what differs.
inline std::string disagreement(const QString& first, const QString& second)
{
    (void)outcomeOf(translateLocalSql, first);  // leaves its shape in the cache
    const Outcome cached = outcomeOf(translateLocalSql, second);
    const Outcome fresh = outcomeOf(translateLocalSqlUncached, second);
    if (cached.failed != fresh.failed)
        return "one way failed, the other did not: " + cached.message + fresh.message;
    if (cached.failed)
        return cached.message == fresh.message ? std::string() : "messages differ: " + cached.message + " / " + fresh.message;
    if (cached.sql.sql != fresh.sql.sql)
        return "SQL differs: " + cached.sql.sql.toStdString() + " / " + fresh.sql.sql.toStdString();
    if (cached.sql.params != fresh.sql.params)
        return "values differ";
    if (cached.sql.kind != fresh.sql.kind)
        return "kind differs";
    if (cached.sql.targetTable != fresh.sql.targetTable)
        return "target table differs";
    return {};
}

// The harness input: the two statements as UTF-8, split at the first NUL.
inline std::pair<QString, QString> splitInput(const char* data, size_t size)
{
    const std::string bytes(data, size);
    const size_t cut = bytes.find('\0');
    const std::string a = bytes.substr(0, cut);
    const std::string b = cut == std::string::npos ? a : bytes.substr(cut + 1);
    return {QString::fromUtf8(a.data(), qsizetype(a.size())), QString::fromUtf8(b.data(), qsizetype(b.size()))};
}

}  // namespace orvanta::fuzzcheck
