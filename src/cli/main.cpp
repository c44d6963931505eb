#include "cli/cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <cerrno>
#include <sys/stat.h>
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
        // Without a desktop session (a script, a service, a root shell) there
        // is no runtime folder; Qt would warn on stderr and make one itself.
        // A private one is made here instead, readable by this user alone.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/orvanta-runtime-" + QByteArray::number(getuid());
            if (::mkdir(dir.constData(), 0700) == 0 || errno == EEXIST)
                qputenv("XDG_RUNTIME_DIR", dir);
        }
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
