#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace orvanta {

// Breaks the text of a report control into the lines it prints.
//
// Line feeds are dropped and every carriage return ends a line. Without
// `wrap` (a control sized to its text, or one that does not wrap) each of
// those lines is kept whole, however long. With it each is cut into words, a
// word ending after a space, a hyphen or a carriage return (the break
// character stays with the word before it); words go on the line while it
// still fits `wrapWidth`, a word that does not fit starts the next line, and
// a word that is wider than `wrapWidth` on its own is cut to the characters
// that fit, the rest of it dropped. Spaces at the end of a line do not count
// towards its width and are not kept. `measure` gives the width of a text in
// the same unit as `wrapWidth`.
QStringList breakText(const QString& text, bool wrap, double wrapWidth,
                      const std::function<double(QStringView)>& measure);

}  // namespace orvanta
