#pragma once

// What the form tests share: a fresh database with its data module, and the
// user's actions on widgets (typing, leaving a box, picking from a list,
// clicking, opening a form) done through Qt's event system as a user would.

#include "data/datamodule.h"
#include "data/query.h"
#include "support/qtprint.h"
#include "support/tempdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QTest>
#include <memory>
#include <ostream>


namespace orvanta::test {

struct FormsDb {
    TempDb tmp;
    std::unique_ptr<TDataModule2> dm = tmp.module();

    void sql(const QString& statement) { dm->MasterDatabase.execute(statement); }

    // One column of a statement's rows, in order ("" for null).
    QStringList column(const QString& statement, const QString& field = QString())
    {
        Query q(dm->MasterDatabase);
        q.add(statement);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << (field.isEmpty() ? q.text(0) : q.text(field));
        return out;
    }
    QString one(const QString& statement)
    {
        const QStringList c = column(statement);
        return c.isEmpty() ? QStringLiteral("<no row>") : c.first();
    }
};

// The form is opened and becomes the active window (FormActivate runs).
inline void open(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QShowEvent shown;
    QCoreApplication::sendEvent(&w, &shown);
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &activated);
}

// Clicks into the box, replaces its text by typing, as a user does.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// The user leaves the box with the Tab key, for the next box.
inline void leave(QLineEdit* box)
{
    if (!box->window()->isVisible())
        box->window()->show();
    QApplication::setActiveWindow(box->window());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
}

// Picks the entry of a list by its text with the keyboard's selection, as a
// user's choice does (activated).
inline bool pick(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    emit box->activated(i);
    return true;
}

inline void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace orvanta::test
