// The SQL translator's fuzz corpus replayed: for every statement shape the
// program writes, the translation served from the shape cache equals the one
// made from the statement's own text. Regressions found by the fuzzer are
// kept in the corpus and run here too.
#include "localsql_check.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(LocalSqlCorpus, CachedTranslationEqualsFresh)
{
    const QDir dir(QStringLiteral(LOCALSQL_FUZZ_CORPUS_DIR));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_GE(files.size(), 100);   // the seed corpus is there
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        const auto [first, second] = orvanta::fuzzcheck::splitInput(bytes.constData(), size_t(bytes.size()));
        EXPECT_EQ(orvanta::fuzzcheck::disagreement(first, second), std::string()) << name.toStdString();
    }
}

// A raw control character outside quotes that is the shape key's own literal
// mark used to pass for a literal: the cached translation then read past the
// statement's literals.
TEST(LocalSqlCorpus, ControlCharacterOutsideQuotesIsNoLiteral)
{
    const QString withLiteral = QStringLiteral("Select * from \"award.db\" where AwardCode = \"A\"");
    const QString withMark = QStringLiteral("Select * from \"award.db\" where AwardCode = ") + QChar(1);
    EXPECT_EQ(orvanta::fuzzcheck::disagreement(withLiteral, withMark), std::string());
    EXPECT_EQ(orvanta::fuzzcheck::disagreement(withMark, withLiteral), std::string());
    // Statements whose literal counts differ never share a translation.
    const QString one = QStringLiteral("Select * from \"award.db\" where AwardCode IN (\"A\")");
    const QString two = QStringLiteral("Select * from \"award.db\" where AwardCode IN (\"A\", \"B\")");
    EXPECT_EQ(orvanta::fuzzcheck::disagreement(one, two), std::string());
    const orvanta::TranslatedSql t = orvanta::translateLocalSql(two);
    EXPECT_EQ(t.params.size(), 2);
}

}  // namespace
