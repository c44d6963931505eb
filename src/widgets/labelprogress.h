#pragma once

#include "common/progress.h"

#include <QLabel>
#include <QWidget>

namespace orvanta {

// A dialog's busy label ("Exporting Data") as a request's progress sink: shown
// and painted at once when the request starts (after its checks have passed),
// hidden again when it ends, also when it ends at an error.
class LabelProgress : public RequestProgress {
public:
    LabelProgress(QLabel* label, QWidget* dialog) : label_(label), dialog_(dialog) {}
    void started(const QString&) override
    {
        label_->show();
        dialog_->repaint();
    }
    void finished() override { label_->hide(); }

private:
    QLabel* label_;
    QWidget* dialog_;
};

}  // namespace orvanta
