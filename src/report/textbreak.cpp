#include "report/textbreak.h"

namespace orvanta {

namespace {

QStringView trimmedRight(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// The longest start of `word` that fits `width`.
QStringView cutToFit(QStringView word, double width, const std::function<double(QStringView)>& measure)
{
    // Widths grow with the length, so the cut is found by halving.
    qsizetype lo = 0, hi = word.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(trimmedRight(word.left(mid))) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return word.left(lo);
}

void wrapParagraph(QStringView paragraph, double width, const std::function<double(QStringView)>& measure,
                   QStringList& lines)
{
    QString line;
    qsizetype start = 0;
    while (start < paragraph.size()) {
        qsizetype end = start;
        while (end < paragraph.size() && paragraph[end] != u' ' && paragraph[end] != u'-')
            ++end;
        if (end < paragraph.size())
            ++end;  // the break character belongs to the word
        const QStringView word = paragraph.mid(start, end - start);
        start = end;

        if (!line.isEmpty()) {
            if (measure(trimmedRight(QString(line).append(word))) <= width) {
                line += word;
                continue;
            }
            lines << trimmedRight(line).toString();
            line.clear();
        }
        if (measure(trimmedRight(word)) <= width) {
            line = word.toString();
        } else {
            // Too wide on its own: what fits, and the line is full.
            lines << trimmedRight(cutToFit(word, width, measure)).toString();
        }
    }
    if (!line.isEmpty())
        lines << trimmedRight(line).toString();
}

}  // namespace

QStringList breakText(const QString& text, bool wrap, double wrapWidth,
                      const std::function<double(QStringView)>& measure)
{
    QString plain = text;
    plain.remove(u'\n');
    QStringList paragraphs = plain.split(u'\r');
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();  // a closing carriage return starts no line of its own
    if (!wrap)
        return paragraphs;
    QStringList lines;
    for (const QString& p : paragraphs) {
        if (p.isEmpty()) {
            lines << QString();
            continue;
        }
        wrapParagraph(p, wrapWidth, measure, lines);
    }
    return lines;
}

}  // namespace orvanta
