#include "awards/textencoding.h"

#include "data/datamodule.h"

namespace orvanta {

bool utf8ChosenInSettings(TDataModule2& dm)
{
    const QString value = dm.SettingsTable.text(u"Utf8Export").trimmed();
    return !value.isEmpty() && value != u"0";
}

QString ReplacedValues::warning(const QString& fileName, const QString& remedy) const
{
    if (count_ == 0)
        return QString();
    QStringList named;
    for (const auto& [id, field] : first_)
        named << QStringLiteral("employee %1 (%2)").arg(id.isEmpty() ? QStringLiteral("without ID") : id, field);
    QString text = count_ == 1
                       ? QStringLiteral("1 value held characters that Windows-1252 cannot store; it was written to %1 "
                                        "with \"?\" in their place: %2.")
                             .arg(fileName, named.join(QStringLiteral(", ")))
                       : QStringLiteral("%1 values held characters that Windows-1252 cannot store; they were written "
                                        "to %2 with \"?\" in their place: %3%4.")
                             .arg(count_)
                             .arg(fileName, named.join(QStringLiteral(", ")),
                                  count_ > qsizetype(first_.size())
                                      ? QStringLiteral(" and %1 more").arg(count_ - qsizetype(first_.size()))
                                      : QString());
    if (!remedy.isEmpty())
        text += u' ' + remedy;
    return text;
}

}  // namespace orvanta
