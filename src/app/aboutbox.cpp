/*
 * Builds the fixed-size About dialog: a sunken panel with the program medal, the name and version
 * labels and a banner picture in a grid, above a default OK button that accepts. The constructor
 * creates every widget, then calls FormCreate to fill in the title, window icon and the two label
 * texts.
 */
#include "app/aboutbox.h"

#include "widgets/pictures.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanta {

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    // The size is fixed, so the 113-pixel icon, the two labels and the 273 by 65 banner must all
    // fit inside 432 by 317.
    setFixedSize(432, 317);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);

    auto* programIcon = new QLabel(panel);
    programIcon->setObjectName(QStringLiteral("ProgramIcon"));
    programIcon->setFixedSize(113, 113);
    programIcon->setScaledContents(true);
    // Drawn for the screen's pixel density, so that it is sharp on a dense screen too.
    const qreal density = devicePixelRatioF();
    // The medal is drawn in physical pixels and tagged with the density, so it still lays out at
    // 113 logical pixels: at density 2 it is drawn 226 pixels square.
    QPixmap medal = medalPicture(qRound(113 * density));
    medal.setDevicePixelRatio(density);
    programIcon->setPixmap(medal);

    ProductName = new QLabel(panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont nameFont(QStringLiteral("Times New Roman"), 18);
    nameFont.setBold(true);
    ProductName->setFont(nameFont);

    Version = new QLabel(panel);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));

    auto* banner = new QLabel(panel);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedSize(273, 65);
    banner->setAlignment(Qt::AlignCenter);
    banner->setPixmap(bannerPicture(273, 65));  // drawn on a transparent ground

    auto* grid = new QGridLayout(panel);
    // The icon spans the first two rows beside the name and the version; the banner spans both
    // columns below them.
    grid->addWidget(programIcon, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(ProductName, 0, 1, Qt::AlignBottom);
    grid->addWidget(Version, 1, 1, Qt::AlignTop);
    grid->addWidget(banner, 2, 0, 1, 2, Qt::AlignCenter);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    // Must come after the labels exist, since FormCreate sets the texts of ProductName and
    // Version.
    FormCreate();
}

void TAboutBox::FormCreate()
{
    setWindowTitle(QStringLiteral("Orvanta"));
    setWindowIcon(orvanta::programIcon());
    ProductName->setText(QStringLiteral("Orvanta"));
    Version->setText(QStringLiteral("Version 2.1"));
}

}  // namespace orvanta
