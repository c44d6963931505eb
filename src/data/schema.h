#pragma once

#include "common/error.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace orvanta {

// The seven tables of the award database, defined once. Every other part of the
// program names tables and fields as they are written here; names match without
// regard to case, and table names may carry the ".db" extension of the
// original table files ("Employee.db", "employee.DB").

enum class FieldType {
    Text,     // TEXT
    Memo,     // long TEXT
    Integer,  // INTEGER
    Date,     // TEXT holding an ISO date YYYY-MM-DD
    AutoInc,  // INTEGER PRIMARY KEY AUTOINCREMENT, numbered when first stored
};

struct FieldDef {
    QString name;
    FieldType type;
};

// A named index: the order a dataset browses in when it is opened by index name.
struct IndexDef {
    QString name;
    QStringList fields;
};

// The error for a field name that no table or result has: "Field 'X' not found".
[[nodiscard]] Error fieldNotFound(QStringView fieldName);

struct TableDef {
    QString name;                 // SQLite table name, e.g. "Employee"
    std::vector<FieldDef> fields; // in schema order
    QString key;                  // key field; empty for the settings table
    std::vector<IndexDef> indexes;

    int fieldIndex(QStringView fieldName) const;  // -1 when unknown
    int requireField(QStringView fieldName) const; // throws fieldNotFound when unknown
    const FieldDef* field(QStringView fieldName) const;
    QString fileName() const { return name + QStringLiteral(".db"); }
};

namespace schema {

// PRAGMA user_version of a database this build created or brought up to date.
//   1  the seven tables
//   2  settings.Utf8Export: the mail merge file and the tab-delimited export
//      are written as UTF-8 when it holds a number other than 0
constexpr int kVersion = 2;

const std::vector<TableDef>& tables();

// Finds a table by its name with or without the ".db" extension, in any case.
const TableDef* findTable(QStringView name);

// Strips a trailing ".db" (any case) from a table file name.
QString stripDbExtension(QStringView name);

// True when some table has a date field of this name (any case).
bool isDateField(QStringView fieldName);

// The statements that create every table and index of a new database.
QStringList createStatements();

// The statement that adds a field to the table of a database made by an
// earlier version (every version so far only added fields).
QString addColumnStatement(const TableDef& table, const FieldDef& field);

// The settings table's fields in their defined order (for listing the settings).
const TableDef& settingsTable();

}  // namespace schema
}  // namespace orvanta
