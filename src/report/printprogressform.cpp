/*
 * Builds a small modal window that a print run polls: the run calls letEventsRun, reads
 * cancelled() and reports progressed(percent). A progress update is queued to the window and only
 * shows when a later letEventsRun processes events. Cancel, Escape and the close button all just
 * set the cancelled flag, and the window stays until its owner destroys it.
 */
#include "report/printprogressform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orvanta {

TPrintProgressForm::TPrintProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("PrintProgressForm"));
    setWindowTitle(QStringLiteral("Printing progress"));
    setWindowModality(Qt::ApplicationModal);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMinimumWidth(280);
    Info = new QLabel(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setAlignment(Qt::AlignCenter);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar);
    layout->addWidget(Info);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    // Centres the window on the primary screen's available area; with no screen it stays where Qt
    // put it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TPrintProgressForm::progressText(int percent)
{
    // 45 gives "45%  Completed", with two spaces between the two pieces.
    return QString::number(percent) + QStringLiteral("% ") + QStringLiteral(" Completed");
}

void TPrintProgressForm::letEventsRun()
{
    QCoreApplication::processEvents();
}

void TPrintProgressForm::progressed(int percent)
{
    // Only multiples of 5 are posted, each once: 22 and 24 are dropped, 25 is posted, and a second
    // 25 is not; posted_ starts at -1, so 0 can post.
    if (percent % 5 != 0 || percent == posted_)
        return;
    posted_ = percent;
    // The call is queued, so the bar changes during the next event pass, which is the run's next
    // letEventsRun.
    QMetaObject::invokeMethod(this, [this, percent] { showPercent(percent); }, Qt::QueuedConnection);
}

void TPrintProgressForm::showPercent(int percent)
{
    ProgressBar->setValue(percent);
    Info->setText(progressText(percent));
}

void TPrintProgressForm::CancelClick()
{
    cancelled_ = true;
    // The disabled button cannot be clicked again, and the flag stays set for the rest of the run.
    CancelButton->setEnabled(false);
}

void TPrintProgressForm::reject()
{
    CancelClick();  // Escape stops the print; the window closes when the run ends
}

void TPrintProgressForm::closeEvent(QCloseEvent* event)
{
    // The window goes when the run ends; closing it asks the run to stop.
    CancelClick();
    // Ignoring the event keeps the window open until its owner destroys it.
    event->ignore();
}

}  // namespace orvanta
