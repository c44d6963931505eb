#pragma once

#include "awards/glance.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace orvanta {

class TDataModule2;

// The year at a glance in the main window: for the award year shown (the
// current year at start, changeable), a row per location type and a column
// per milestone, each cell the employees who reach it and how many of their
// awards are still open (not sent), amber while any is open. A click on a
// cell lists the employees behind it. Read-only; read anew whenever the main
// window becomes active, so it follows imports, deletes and the forms.
class TGlancePanel : public QWidget {
    Q_OBJECT
public:
    explicit TGlancePanel(TDataModule2& dm, QWidget* parent = nullptr);

    void refresh();
    int awardYear() const;
    void setAwardYear(int year);

    // Opens an employee in the employee form; set when there is one.
    std::function<void(const QString& employeeId)> openEmployee;

    QSpinBox* YearBox = nullptr;
    QTableWidget* Table = nullptr;
    QLabel* Caption = nullptr;
    const YearAtAGlance& shown() const { return glance_; }

    // The list of the employees behind a cell (row, column as in Table).
    void showEmployees(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDataModule2& dm_;
    YearAtAGlance glance_;
};

// The employees behind one count of the year at a glance.
class TGlanceEmployees : public QDialog {
    Q_OBJECT
public:
    TGlanceEmployees(const QString& title, const std::vector<GlanceEmployee>& employees,
                     const std::function<void(const QString&)>& openEmployee, QWidget* parent = nullptr);

    QTableWidget* List = nullptr;
    QPushButton* OpenB = nullptr;
    QPushButton* CloseB = nullptr;
};

}  // namespace orvanta
