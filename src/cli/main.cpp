#include "cli/cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv)
{
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    // Printing needs fonts and a PDF writer, which come with the graphical
    // application object; the batch program shows no window, so it draws
    // offscreen unless told otherwise, and needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (orvanta::cliNeedsGui(raw)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int status = orvanta::runCli(args, out, err, isatty(STDERR_FILENO) == 1);
    out.flush();
    err.flush();
    return status;
}
