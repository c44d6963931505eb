#pragma once

#include <QString>
#include <functional>

namespace orvanta {

// The line that says what the last request did ("18 records written to
// /home/ann/awards.xls"): the main window shows it in its status bar. A
// dialog reports it here without knowing the main window; the last line is
// kept for whoever shows it next (and for tests).
void reportStatus(const QString& text);
QString lastStatus();
// The main window installs where the lines go; an empty function stops it.
void setStatusLineHandler(std::function<void(const QString&)> handler);

}  // namespace orvanta
