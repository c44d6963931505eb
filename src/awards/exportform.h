#pragma once

#include "awards/perioddialog.h"
#include "awards/addressexport.h"
#include "xls/workbook.h"

#include <functional>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvanta {

class PeriodControls;

// "Export Form": writes the address records of an award period to a
// tab-delimited (".prn"), fixed-width (".txt" and any other) or workbook
// (".xls") file, replacing it or appending to it. Created once and hidden,
// never destroyed: its choices and its workbook last for the run.
class TExportForm : public TPeriodDialog {
    Q_OBJECT
public:
    explicit TExportForm(TDataModule2& dm, QWidget* parent = nullptr);

    // Each time the dialog is opened and becomes active: location filter off,
    // award year raised to the current year when it is earlier, the UTF-8
    // box set to the settings' choice.
    void FormActivate() override;
    // The file button: the save dialog, started at the text of ExportFile.
    void FileBtnClick();
    // The "&Export" button.
    void ExportBtnClick();

    // The save dialog: given the initial name, returns the chosen path, or an
    // empty text when the user cancels. Replaceable, so that tests need no
    // display.
    std::function<QString(QWidget* parent, const QString& initial, bool append)> SaveDialog1;

    // The first file name offered: awards.xls in the user's documents folder.
    static QString initialFileName();
    // The save dialog as FileBtn opens it: a filter for each layout, the
    // initial file chosen, and the question before replacing a file only
    // when the export replaces it.
    static void configureSaveDialog(QFileDialog& dialog, const QString& initial, bool append);

    QGroupBox* GroupBox1 = nullptr;      // "Export Options"
    PeriodControls* Period = nullptr;    // ComboBox1, SpinEdit1, DBLookupComboBox1
    QLabel* Label4 = nullptr;            // "Export To File:"
    QLineEdit* ExportFile = nullptr;
    QToolButton* FileBtn = nullptr;
    QCheckBox* AppendFile = nullptr;     // "Append to File"
    // "UTF-8 (.prn)": a tab-delimited file in UTF-8, else Windows-1252;
    // enabled while the file name is a tab-delimited one.
    QCheckBox* Utf8Box = nullptr;
    QPushButton* ExportBtn = nullptr;    // "&Export"
    QPushButton* BitBtn1 = nullptr;      // Cancel
    QLabel* Label5 = nullptr;            // "Exporting", shown while an export runs
    TWorkbook Workbook;


};

}  // namespace orvanta
