/*
 * Builds the delete dialog (period boxes, the "Delete All Data" tick, a hidden delete animation
 * and the two buttons) and drives a delete from it. On Delete the box texts go into a
 * DeleteRequest. previewDelete counts what would go and phrases the question, and runDelete is
 * called only after a Yes, with the animation as its progress. The result is kept in LastResult,
 * and its summary goes to the status line before the dialog is accepted. The click's work runs
 * inside guarded.
 */
#include "awards/deleteform.h"

#include "widgets/messages.h"
#include "widgets/pictures.h"
#include "widgets/statusline.h"
#include "awards/deleteperiod.h"
#include "awards/periodcontrols.h"
#include "data/datamodule.h"
#include "common/progress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvanta {

namespace {

// The delete animation as the request's progress: shown and started when the
// statements begin, stopped and hidden when the request ends, also at an error.
class AnimationProgress : public RequestProgress {
public:
    // The picture is not owned here. It is a child of the dialog, and the progress object lives
    // only on DeleteBClick's stack.
    explicit AnimationProgress(MovingPicture* picture) : picture_(picture) {}
    void started(const QString&) override
    {
        picture_->show();
        picture_->start();
        // The statements run right after this on the same thread, inside the click handler, so the
        // animation is painted now rather than waiting for the event loop.
        picture_->repaint();
    }
    void finished() override
    {
        picture_->stop();
        picture_->hide();
    }

private:
    MovingPicture* picture_;
};

}  // namespace

TDeleteForm::TDeleteForm(TDataModule2& dm, QWidget* parent)
    : TPeriodDialog(dm, parent)
{
    setObjectName(QStringLiteral("DeleteForm"));
    setWindowTitle(QStringLiteral("Delete Orvanta Data"));

    PeriodControlsOptions options;
    options.monthLabel = QStringLiteral("Orvanta Month to Delete:");
    options.yearLabel = QStringLiteral("Orvanta Year To Delete:");
    options.sortChoice = false;
    Period = new PeriodControls(dm_, options, this);

    CheckBox1 = new QCheckBox(QStringLiteral("Delete All Data"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    Animate1 = new MovingPicture(MovingPicture::Kind::FileDelete, 24, this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    // Keeping its size while hidden, and fixing that size, stops the fixed-size dialog from
    // growing and shrinking when the animation is shown and hidden.
    QSizePolicy keep = Animate1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Animate1->setSizePolicy(keep);
    Animate1->setFixedSize(Animate1->sizeHint());
    Animate1->hide();

    CancelB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    DeleteB = new QPushButton(QStringLiteral("Delete"), this);
    DeleteB->setObjectName(QStringLiteral("DeleteB"));
    // Enter in a box must not start a delete.
    DeleteB->setAutoDefault(false);
    // Cancel is the default button, so Enter closes the dialog without deleting anything.
    CancelB->setDefault(true);
    connect(DeleteB, &QPushButton::clicked, this, [this] { DeleteBClick(); });
    // With every row going, month and year choose nothing.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool all) {
        Period->ComboBox1->setEnabled(!all);
        Period->SpinEdit1->setEnabled(!all);
    });
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch(1);
    buttons->addWidget(DeleteB);
    buttons->addWidget(CancelB);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Period);
    layout->addWidget(Animate1, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Cancel comes before Delete in the tab order.
    setTabOrder(Period->ComboBox1, Period->SpinEdit1);
    setTabOrder(Period->SpinEdit1, CancelB);
    setTabOrder(CancelB, DeleteB);
    setTabOrder(DeleteB, CheckBox1);
}

void TDeleteForm::FormActivate()
{
    Period->setAwardYearToCurrentYear();
}

void TDeleteForm::DeleteBClick()
{
    guarded(this, [this] {
        // The request carries raw texts. Conversion happens in previewDelete and runDelete, so a
        // bad year fails before any question appears.
        DeleteRequest request;
        request.monthText = Period->ComboBox1->currentText();
        request.awardYearText = Period->SpinEdit1->text();
        request.deleteAllData = CheckBox1->isChecked();
        // Nothing goes without a question that names what will go; No is
        // the default answer, and the dialog stays open for another choice.
        const DeletePreview preview = previewDelete(request, dm_);
        if (preview.question.isEmpty()) {
            showMessage(this, preview.nothing, QStringLiteral("Orvanta"), MsgIcon::Information);
            return;
        }
        if (!askBeforeDestroying(this, preview.question))
            return;
        AnimationProgress progress(Animate1);
        // When runDelete throws, the status report and accept below are skipped and the dialog
        // stays open.
        LastResult = runDelete(request, dm_, &progress);
        reportStatus(LastResult.summary());
        accept();
    });
}

}  // namespace orvanta
