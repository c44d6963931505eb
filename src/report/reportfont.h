#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace orvanta {

// A font of a report design: family name, size in points, style and colour.
struct ReportFont {
    QString name = QStringLiteral("Arial");
    double size = 10.0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont&) const = default;
};

// The QFont for a report font. The report designs name "Times New Roman" and
// "Arial"; where those are not installed they resolve to their metric twins
// "Liberation Serif" and "Liberation Sans" (installed with the program), so
// line breaks and widths match the designs. Outlines are used unhinted and
// without kerning, so a text measures nearly alike at every resolution (to a
// device pixel a character). Needs a QGuiApplication.
QFont toQFont(const ReportFont& font);

// Registers the substitutions above once per process (toQFont calls it).
void installReportFontSubstitutes();

}  // namespace orvanta
