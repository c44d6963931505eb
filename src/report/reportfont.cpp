/*
 * Turns report fonts into QFonts, first registering substitutes, once per process, for the design
 * families that are not installed.
 */
#include "report/reportfont.h"

#include <QFontDatabase>
#include <mutex>

namespace orvanta {

void installReportFontSubstitutes()
{
    static std::once_flag once;
    // call_once keeps registration to a single run even when fonts are first built from several
    // threads.
    std::call_once(once, [] {
        const QStringList installed = QFontDatabase::families();
        const struct {
            const char* family;
            const char* twin;
        } twins[] = {
            {"Times New Roman", "Liberation Serif"},
            {"Arial", "Liberation Sans"},
            {"Courier New", "Liberation Mono"},
        };
        for (const auto& t : twins) {
            const QString family = QString::fromLatin1(t.family);
            // The check ignores case, so an installed family in any casing keeps its own outlines.
            if (!installed.contains(family, Qt::CaseInsensitive))
                QFont::insertSubstitution(family, QString::fromLatin1(t.twin));
        }
    });
}

QFont toQFont(const ReportFont& f)
{
    installReportFontSubstitutes();
    QFont font(f.name);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

}  // namespace orvanta
