#pragma once

#include "report/report.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvanta {

// "Printing progress": shown while a report goes to the printer, on top of
// the other windows and blocking them. The bar and the line below it move
// only at multiples of 5 %; the print run posts the percentage, which is
// shown when the run lets pending window events run (once per record).
// "Cancel" (or Escape, or closing the window) stops the run before its next
// record; the pages made so far are printed.
class TPrintProgressForm : public QDialog, public ReportProgress {
    Q_OBJECT
public:
    explicit TPrintProgressForm(QWidget* parent = nullptr);

    void letEventsRun() override;
    bool cancelled() const override { return cancelled_; }
    void progressed(int percent) override;

    void CancelClick();
    void reject() override;

    // The information line for a percentage: "45%  Completed".
    static QString progressText(int percent);

    QProgressBar* ProgressBar = nullptr;
    QLabel* Info = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPercent(int percent);

    bool cancelled_ = false;
    int posted_ = -1;
};

}  // namespace orvanta
