#pragma once

#include "awards/period.h"
#include "awards/perioddialog.h"
#include "report/reportoutput.h"

#include <memory>

class QGroupBox;
class QPushButton;

namespace orvanta {

class PeriodControls;
class TAwardReport;
class TListReport;

// "Print Award List": prints the award list of an award period. "Print" sends
// it straight to the printer and closes the dialog; "Preview" shows it on
// screen page by page (from where it may also be printed or saved as a PDF
// file) and leaves the dialog open. Without a printer installed "Print" says
// so and the dialog stays open. Created once and hidden, never destroyed:
// the choices last for the run.
class TPrintAwards : public TPeriodDialog {
    Q_OBJECT
public:
    TPrintAwards(TDataModule2& dm, TAwardReport& report, QWidget* parent = nullptr);

    // Each time the dialog is opened and becomes active: location filter
    // off, award year box set to the current year.
    void FormActivate() override;
    // The "Print" button: location type check, selection, print, close.
    void PrintBClick();
    // The "Preview" button: the same request, shown on screen.
    void PreviewBClick();

    QGroupBox* GroupBox1 = nullptr;    // "Report Options"
    PeriodControls* Period = nullptr;  // ComboBox1, SpinEdit1, DBLookupComboBox1, "Sort By"
    QPushButton* PrintB = nullptr;
    QPushButton* PreviewB = nullptr;
    QPushButton* CancelB = nullptr;

    // Where "Print" and "Preview" send the report: the system's printer and
    // Qt's print preview; replaceable, so that tests record the pages.
    std::unique_ptr<ReportOutput> Printer;
    std::unique_ptr<ReportOutput> Previewer;

protected:
    TPrintAwards(TDataModule2& dm, const QString& caption, QWidget* parent);
    // The request of this dialog's report.
    virtual PrintRunResult runPrint(const AwardPeriod& period, ReportOutput& output);

private:
    void request(ReportOutput& output, bool closeAfter);

    TAwardReport* report_ = nullptr;
};

// "Print Department List": the same dialog for the department list.
class TPrintList : public TPrintAwards {
    Q_OBJECT
public:
    TPrintList(TDataModule2& dm, TListReport& report, QWidget* parent = nullptr);

protected:
    PrintRunResult runPrint(const AwardPeriod& period, ReportOutput& output) override;

private:
    TListReport& listReport_;
};

}  // namespace orvanta
