#pragma once

#include "report/report.h"
#include "report/reportdataset.h"

#include <QString>

namespace orvanta {

class Query;
class TDataModule2;

// The two printed reports over the award selection in EmployeeQuery, made
// once at start and printed again for every request: the print dialog sets
// AwardYear and the captions of MonthandYear and LocationType, opens the
// selection and prints. Letter paper, portrait, 12.7 mm margins, a page even
// for an empty selection.

// The department text of the current employee of `dm.EmployeeQuery`: the
// department with its LocationCode looked up through DepartmentQuery (one
// statement per call, the query left open on the row found), as its
// Description, " (", ShortDescription and ")" — "Accounting (ACCT)". Without
// a code, or without such a department, "Department Code Not Found". When the
// department has only one of the two texts, that one is shown (the short one
// still in brackets); with neither, the code in brackets.
QString DepartmentText(TDataModule2& dm);

// The years of service of the current employee of `employees`: the award
// year less the year of AnvDate, in decimal with a minus sign when negative;
// "Could Not Read Service Date" when there is no service date.
QString YearsOfServiceText(const Query& employees, int awardYear);

// The award list: under a title naming the period and the location type, a
// block per employee with name, employee number, department text, campus
// mail address, service date and years of service on the left and the
// supervisor with the supervisor's mail address on the right.
class TAwardReport : public TReport {
public:
    explicit TAwardReport(TDataModule2& dm);

    int AwardYear = 0;

    // Title band.
    TReportBand* TitleBand1 = nullptr;
    TReportLabel* RepLabel1 = nullptr;      // "Orvanta List"
    TReportLabel* MonthandYear = nullptr;   // the period caption
    TReportShape* RepShape1 = nullptr;      // the red bar
    TReportLabel* LocationType = nullptr;   // the location type's description
    // Detail band.
    TReportBand* DetailBand1 = nullptr;
    TReportDBText* RepDBText1 = nullptr;    // Name
    TReportDBText* RepDBText2 = nullptr;    // Supervisor
    TReportDBText* RepDBText3 = nullptr;    // SupervisorMail
    TReportLabel* RepLabel2 = nullptr;      // "Supervisor:"
    TReportLabel* RepLabel3 = nullptr;      // "Service Date:"
    TReportLabel* RepLabel4 = nullptr;      // "Service Years:"
    TReportDBText* RepDBText4 = nullptr;    // AnvDate
    TReportDBText* RepDBText5 = nullptr;    // CampusMail
    TReportLabel* RepLabel5 = nullptr;      // years of service
    TReportLabel* RepLabel6 = nullptr;      // department text
    TReportShape* RepShape2 = nullptr;      // the line under the supervisor block
    TReportDBText* RepDBText6 = nullptr;    // EmployeeID

    void RepLabel6Print(TReportTextControl& sender, QString& value);
    void RepLabel5Print(TReportTextControl& sender, QString& value);

private:
    TDataModule2& dm_;
    QueryDataSet employees_;
};

// The department list: a line per employee with name, department text,
// service date and years of service in columns, under a page header naming
// the period and the location type on every page. Its printer settings stay
// at their defaults: the printer set-up is the award list's alone.
class TListReport : public TReport {
public:
    explicit TListReport(TDataModule2& dm);

    int AwardYear = 0;

    // Page header band.
    TReportBand* PageHeaderBand1 = nullptr;
    TReportLabel* RepLabel1 = nullptr;      // "Orvanta"
    TReportLabel* MonthandYear = nullptr;
    TReportLabel* LocationType = nullptr;
    TReportLabel* RepLabel2 = nullptr;      // "Department List"
    TReportShape* RepShape1 = nullptr;      // the red bar
    // Detail band.
    TReportBand* DetailBand1 = nullptr;
    TReportDBText* RepDBText1 = nullptr;    // Name
    TReportDBText* RepDBText2 = nullptr;    // AnvDate
    TReportLabel* RepLabel3 = nullptr;      // department text
    TReportLabel* RepLabel4 = nullptr;      // years of service
    // Column header band.
    TReportBand* ColumnHeaderBand1 = nullptr;
    TReportLabel* RepLabel5 = nullptr;      // "Name"
    TReportLabel* RepLabel6 = nullptr;      // "Department"
    TReportLabel* RepLabel7 = nullptr;      // "Service Date"
    TReportLabel* RepLabel8 = nullptr;      // "Service Years"
    TReportShape* RepShape2 = nullptr;      // the line under the headings

    void RepLabel3Print(TReportTextControl& sender, QString& value);
    void RepLabel4Print(TReportTextControl& sender, QString& value);

private:
    TDataModule2& dm_;
    QueryDataSet employees_;
};

}  // namespace orvanta
