#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace orvanta {

class DataSource;

// A lookup list not bound to any record: the rows of a data source's dataset,
// shown by one field and identified by another. It starts with no choice (its
// key value is null) and keeps a choice once made; when the chosen row leaves
// the list the choice is dropped. The list follows the dataset's changes and
// filter.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    LookupComboBox(DataSource* source, const QString& keyField, const QString& listField, QWidget* parent = nullptr);

    QVariant keyValue() const { return key_; }   // null when nothing is chosen
    void setKeyValue(const QVariant& key);
    QString displayText() const { return currentIndex() >= 0 ? currentText() : QString(); }
    void reload();    // reads the list again from the dataset

    void showPopup() override;

private:
    DataSource* source_;
    QString keyField_;
    QString listField_;
    QVariant key_;
    QVariantList keys_;
};

}  // namespace orvanta
