#pragma once

// What pdftotext (poppler-utils) reads from a PDF file: the text of each page,
// and each word with its box in points from the page's top left corner.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvanta::test {

inline QString runPdfToText(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, in reading order, as pdftotext -layout gives it.
inline QStringList pdfPages(const QString& file)
{
    QStringList pages = runPdfToText({QStringLiteral("-layout"), file, QStringLiteral("-")}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

struct PdfWord {
    int page = 0;  // from 0
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points
};

inline std::vector<PdfWord> pdfWords(const QString& file)
{
    const QString html = runPdfToText({QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression rx(QStringLiteral(
        R"rx(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)rx"));
    std::vector<PdfWord> words;
    int page = -1;
    for (auto it = rx.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        words.push_back({page, text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// The first word `text` on `page`, or none.
inline const PdfWord* findWord(const std::vector<PdfWord>& words, int page, const QString& text)
{
    for (const PdfWord& w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

// Points from tenths of a millimetre.
inline double pointsOf(double tenths)
{
    return tenths * 72.0 / 254.0;
}

}  // namespace orvanta::test
