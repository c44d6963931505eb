#include "awards/textencoding.h"

#include "data/datamodule.h"
#include "common/utf8.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstring>
#include <vector>

namespace orvanta {

FileText textOfFile(const QString& path)
{
    // Only a regular file has text to judge; reading a pipe or a device
    // could wait for ever or take what another program was to read.
    if (!QFileInfo(path).isFile())
        return FileText::Ascii;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileText::Ascii;
    constexpr qint64 kBlock = 1 << 20;
    std::vector<unsigned char> buffer(size_t(kBlock) + 4);
    size_t carried = 0;  // the start of a character cut off by the last block
    bool multiByte = false;
    for (;;) {
        const qint64 n = file.read(reinterpret_cast<char*>(buffer.data() + carried), kBlock);
        if (n < 0)
            return FileText::Ascii;
        const bool last = n == 0;
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + carried + size_t(n);
        while (p < end) {
            // Runs of ASCII, most of any such file, eight bytes at a time.
            uint64_t eight;
            if (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080ULL) == 0)) {
                p += 8;
                continue;
            }
            if (*p < 0x80) {
                ++p;
                continue;
            }
            if (!last && end - p < 4)
                break;  // perhaps a character the next block completes
            const unsigned char* start = p;
            // nextUtf8 gives U+FFFD for a broken sequence and takes its lead byte alone.
            if (nextUtf8(p, end) == 0xFFFD && p - start == 1)
                return FileText::Windows1252;
            multiByte = true;
        }
        if (last)
            break;
        carried = size_t(end - p);
        std::memmove(buffer.data(), p, carried);
    }
    return multiByte ? FileText::Utf8 : FileText::Ascii;
}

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
