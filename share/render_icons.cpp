// Writes the program's icon, the medal the program draws (widgets/pictures.h),
// as one PNG file a size into the folder given: orvanta-16.png ... orvanta-256.png.
// scripts/icons runs it into share/icons, the files the install puts into the
// desktop's hicolor icon theme; a test checks that they are still the picture
// the program draws.
#include "widgets/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    for (const int size : orvanta::programIconSizes()) {
        const QString path = folder.filePath(QStringLiteral("orvanta-%1.png").arg(size));
        if (!orvanta::medalPicture(size).toImage().save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
