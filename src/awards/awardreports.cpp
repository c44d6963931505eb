/*
 * Builds two printed reports over the data module's EmployeeQuery: TAwardReport, a title band and
 * a multi-line detail band per employee, and TListReport, a page header, a column header and one
 * detail line per employee. The label, dbText and shape helpers add a named control to a band, and
 * style applies a TextStyle against the report's font. In each report, two labels get their text
 * per record through OnPrint handlers. DepartmentText runs a lookup on DepartmentQuery for the
 * current employee, and YearsOfServiceText computes the years from the report's AwardYear.
 */
#include "awards/awardreports.h"

#include "data/datamodule.h"
#include "data/localsql.h"
#include "data/query.h"

#include <QDate>

namespace orvanta {

namespace {

// Brush of the two title rectangles; other shapes keep the white default.
const QColor kRed(255, 0, 0);

// A field of the current record, null when the query is not open or stands
// after its last record.
QVariant fieldValue(const Query& q, QStringView name)
{
    return q.isOpen() ? q.value(name) : QVariant();
}

// Default-constructed, it gives a left-aligned, auto-sized, wrapping control in the report's own
// font.
struct TextStyle {
    TAlignment alignment = TAlignment::taLeftJustify;
    bool autoSize = true;
    bool wordWrap = true;
    QString fontName;   // empty: the report's font
    double size = 0;    // 0: the report's size
    bool bold = false;
};

// ParentFont is true only when neither a font name nor bold is set. Font is still copied from the
// report and adjusted, and FontSize is set apart from Font. Example: centred("", 20, false) keeps
// ParentFont true with FontSize 20.
void style(TReportTextControl* c, const TReport& report, const TextStyle& s)
{
    c->Alignment = s.alignment;
    c->AutoSize = s.autoSize;
    c->WordWrap = s.wordWrap;
    c->FontSize = s.size > 0 ? s.size : report.Font.size;
    c->ParentFont = s.fontName.isEmpty() && !s.bold;
    c->Font = report.Font;
    if (!s.fontName.isEmpty())
        c->Font.name = s.fontName;
    c->Font.bold = s.bold;
}

// The caption is what prints unless an OnPrint handler replaces it.
TReportLabel* label(TReport& report, TReportBand* band, const char* name, const TControlSize& size,
                    const QString& caption, const TextStyle& s = TextStyle())
{
    TReportLabel* l = band->add<TReportLabel>(QString::fromLatin1(name), size);
    l->Caption = caption;
    style(l, report, s);
    return l;
}

// Prints the named field of data's current record.
TReportDBText* dbText(TReport& report, TReportBand* band, const char* name, const TControlSize& size,
                      ReportDataSet* data, const char* field, const TextStyle& s = TextStyle())
{
    TReportDBText* t = band->add<TReportDBText>(QString::fromLatin1(name), size);
    t->DataSet = data;
    t->DataField = QString::fromLatin1(field);
    style(t, report, s);
    return t;
}

TReportShape* shape(TReportBand* band, const char* name, const TControlSize& size, TShapeType type,
                    const QColor& brush = Qt::white)
{
    TReportShape* s = band->add<TReportShape>(QString::fromLatin1(name), size);
    s->Shape = type;
    s->BrushColor = brush;
    return s;
}

// A title line: centred in its box, of the size it was designed at.
TextStyle centred(const char* fontName, double size, bool wordWrap)
{
    TextStyle s;
    s.alignment = TAlignment::taCenter;
    s.autoSize = false;
    s.wordWrap = wordWrap;
    // An empty name, as most callers pass, keeps the report's font.
    s.fontName = QString::fromLatin1(fontName);
    s.size = size;
    return s;
}

}  // namespace

// Example results: both texts give "Finance (FIN)", only the description "Finance", only the short
// one "(FIN)", neither the code in parentheses such as "(120)". A null code or no matching row
// gives the not-found text. DepartmentQuery is rebuilt and reopened on every call, once per
// printed record.
QString DepartmentText(TDataModule2& dm)
{
    const QString notFound = QStringLiteral("Department Code Not Found");
    const QVariant code = fieldValue(dm.EmployeeQuery, u"LocationCode");
    if (code.isNull())
        return notFound;
    Query& q = dm.DepartmentQuery;
    q.close();
    q.clear();
    q.add(QStringLiteral("Select * from \"Depart.db\" where LocationCode = ") + quotedText(code.toString()));
    q.open();
    // eof straight after open means no department has the code.
    if (q.eof())
        return notFound;
    const QString description = q.text(u"Description");
    const QString shortDescription = q.text(u"ShortDescription");
    if (description.isEmpty() && shortDescription.isEmpty())
        return u'(' + code.toString() + u')';
    if (shortDescription.isEmpty())
        return description;
    if (description.isEmpty())
        return u'(' + shortDescription + u')';
    return description + QStringLiteral(" (") + shortDescription + u')';
}

// Both a null AnvDate and one that does not convert to a valid date give the message. Example:
// 1979-03-05 with award year 2024 gives "45"; month and day are ignored.
QString YearsOfServiceText(const Query& employees, int awardYear)
{
    const QVariant anvDate = fieldValue(employees, u"AnvDate");
    const QDate date = anvDate.toDate();
    if (anvDate.isNull() || !date.isValid())
        return QStringLiteral("Could Not Read Service Date");
    return QString::number(qint64(awardYear) - date.year());
}

// ---------------------------------------------------------------- TAwardReport

TAwardReport::TAwardReport(TDataModule2& dm) : dm_(dm), employees_(dm.EmployeeQuery)
{
    // The report prints the records of EmployeeQuery as it stands when the report runs.
    DataSet = &employees_;
    Font.name = QStringLiteral("Times New Roman");
    Font.size = 12;
    Font.color = Qt::black;

    // Sizes are height, left, top, width, in tenths of a millimetre.
    TitleBand1 = addBand(TBandType::btTitle, 277.8);
    RepLabel1 = label(*this, TitleBand1, "RepLabel1", {108.5, 0, 0, 1902.4}, QStringLiteral("Orvanta List"),
                      centred("Arial", 24, true));
    MonthandYear = label(*this, TitleBand1, "MonthandYear", {84.7, 15.9, 84.7, 1886.5},
                         QStringLiteral("MonthandYear"), centred("", 20, false));
    RepShape1 = shape(TitleBand1, "RepShape1", {31.75, 0, 254.0, 1905.0}, TShapeType::stRectangle, kRed);
    LocationType = label(*this, TitleBand1, "LocationType", {74.1, 21.2, 169.3, 1905.0},
                         QStringLiteral("LocationType"), centred("", 18, false));

    DetailBand1 = addBand(TBandType::btDetail, 296.3);
    // Setting bold turns ParentFont off for these labels; boldNoWrap keeps "Service Date:" on one
    // line.
    TextStyle bold;
    bold.bold = true;
    TextStyle boldNoWrap = bold;
    boldNoWrap.wordWrap = false;
    RepDBText1 = dbText(*this, DetailBand1, "RepDBText1", {52.9, 0, 0, 100.5}, &employees_, "Name");
    RepDBText2 = dbText(*this, DetailBand1, "RepDBText2", {52.9, 1270.0, 0, 174.6}, &employees_, "Supervisor");
    RepDBText3 = dbText(*this, DetailBand1, "RepDBText3", {52.9, 1270.0, 42.3, 246.1}, &employees_,
                        "SupervisorMail");
    RepLabel2 = label(*this, DetailBand1, "RepLabel2", {52.9, 1079.5, 0, 182.6}, QStringLiteral("Supervisor:"));
    RepLabel3 = label(*this, DetailBand1, "RepLabel3", {52.9, 0, 179.9, 246.1}, QStringLiteral("Service Date:"),
                      boldNoWrap);
    RepLabel4 = label(*this, DetailBand1, "RepLabel4", {52.9, 0, 224.9, 261.9}, QStringLiteral("Service Years:"),
                      bold);
    RepDBText4 = dbText(*this, DetailBand1, "RepDBText4", {52.9, 275.2, 179.9, 145.5}, &employees_, "AnvDate");
    RepDBText5 = dbText(*this, DetailBand1, "RepDBText5", {52.9, 0, 134.9, 206.4}, &employees_, "CampusMail");
    // RepLabel5 and RepLabel6 have their captions overwritten by the OnPrint handlers bound below.
    RepLabel5 = label(*this, DetailBand1, "RepLabel5", {52.9, 275.2, 224.9, 172.0}, QStringLiteral("RepLabel5"));
    RepLabel6 = label(*this, DetailBand1, "RepLabel6", {52.9, 0, 90.0, 172.0}, QStringLiteral("RepLabel6"));
    RepShape2 = shape(DetailBand1, "RepShape2", {2.6, 1076.9, 254.0, 828.1}, TShapeType::stHorLine);
    RepDBText6 = dbText(*this, DetailBand1, "RepDBText6", {52.9, 0, 42.3, 203.7}, &employees_, "EmployeeID");

    // Called for each printed record; RepLabel6's handler runs a department query each time.
    RepLabel6->OnPrint = [this](TReportTextControl& sender, QString& value) { RepLabel6Print(sender, value); };
    RepLabel5->OnPrint = [this](TReportTextControl& sender, QString& value) { RepLabel5Print(sender, value); };
}

void TAwardReport::RepLabel6Print(TReportTextControl&, QString& value)
{
    value = DepartmentText(dm_);
}

void TAwardReport::RepLabel5Print(TReportTextControl&, QString& value)
{
    value = YearsOfServiceText(dm_.EmployeeQuery, AwardYear);
}

// ---------------------------------------------------------------- TListReport

TListReport::TListReport(TDataModule2& dm) : dm_(dm), employees_(dm.EmployeeQuery)
{
    DataSet = &employees_;
    Font.name = QStringLiteral("Arial");
    Font.size = 10;
    Font.color = Qt::black;

    // The page header carries the titles that TAwardReport puts in its title band.
    PageHeaderBand1 = addBand(TBandType::btPageHeader, 383.6);
    RepLabel1 = label(*this, PageHeaderBand1, "RepLabel1", {97.9, 0, 0, 1902.4}, QStringLiteral("Orvanta"),
                      centred("", 24, true));
    MonthandYear = label(*this, PageHeaderBand1, "MonthandYear", {87.3, 0, 84.7, 1902.4},
                         QStringLiteral("MonthandYear"), centred("", 20, false));
    LocationType = label(*this, PageHeaderBand1, "LocationType", {74.1, 0, 169.3, 1902.4},
                         QStringLiteral("LocationType"), centred("", 18, false));
    RepLabel2 = label(*this, PageHeaderBand1, "RepLabel2", {74.1, 0, 254.0, 1902.4},
                      QStringLiteral("Department List"), centred("", 18, false));
    RepShape1 = shape(PageHeaderBand1, "RepShape1", {31.75, 0, 338.7, 1902.4}, TShapeType::stRectangle, kRed);

    DetailBand1 = addBand(TBandType::btDetail, 42.3);
    // fixedWrap keeps the size given here but wraps; fixed also stops wrapping, for the service
    // date.
    TextStyle fixedWrap;
    fixedWrap.autoSize = false;
    TextStyle fixed = fixedWrap;
    fixed.wordWrap = false;
    RepDBText1 = dbText(*this, DetailBand1, "RepDBText1", {45.0, 0, 0, 526.5}, &employees_, "Name", fixedWrap);
    RepDBText2 = dbText(*this, DetailBand1, "RepDBText2", {45.0, 1222.4, 0, 235.5}, &employees_, "AnvDate", fixed);
    RepLabel3 = label(*this, DetailBand1, "RepLabel3", {45.0, 550.3, 0, 632.4}, QStringLiteral("RepLabel3"),
                      fixedWrap);
    RepLabel4 = label(*this, DetailBand1, "RepLabel4", {45.0, 1497.5, 0, 153.5}, QStringLiteral("RepLabel4"));

    // The header labels' left edges match the detail columns: 0, 550.3, about 1225 and about 1500.
    ColumnHeaderBand1 = addBand(TBandType::btColumnHeader, 63.5);
    RepLabel5 = label(*this, ColumnHeaderBand1, "RepLabel5", {45.0, 0, 0, 92.6}, QStringLiteral("Name"));
    RepLabel6 = label(*this, ColumnHeaderBand1, "RepLabel6", {45.0, 550.3, 0, 179.9}, QStringLiteral("Department"));
    RepLabel7 = label(*this, ColumnHeaderBand1, "RepLabel7", {45.0, 1225.0, 0, 195.8},
                      QStringLiteral("Service Date"));
    RepLabel8 = label(*this, ColumnHeaderBand1, "RepLabel8", {45.0, 1500.2, 0, 214.3},
                      QStringLiteral("Service Years"));
    RepShape2 = shape(ColumnHeaderBand1, "RepShape2", {23.8, 0, 42.3, 1905.0}, TShapeType::stHorLine);

    // As in TAwardReport, the department and service-years columns are computed per record, not
    // read from a field.
    RepLabel3->OnPrint = [this](TReportTextControl& sender, QString& value) { RepLabel3Print(sender, value); };
    RepLabel4->OnPrint = [this](TReportTextControl& sender, QString& value) { RepLabel4Print(sender, value); };
}

void TListReport::RepLabel3Print(TReportTextControl&, QString& value)
{
    value = DepartmentText(dm_);
}

void TListReport::RepLabel4Print(TReportTextControl&, QString& value)
{
    value = YearsOfServiceText(dm_.EmployeeQuery, AwardYear);
}

}  // namespace orvanta
