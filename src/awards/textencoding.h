#pragma once

#include <QString>
#include <QStringView>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

class TDataModule2;

// The character set of a text file the program writes. Windows-1252 is the
// single-byte set of the import files and of every program the files were
// first made for; UTF-8 keeps every character, for word processors and tools
// that read it. The mail merge file and the tab-delimited export offer both;
// the fixed-width export counts its widths in bytes and stays single-byte.
enum class TextEncoding { Windows1252, Utf8 };

// What a text file that records are to be appended to holds, judged from its
// bytes: Ascii when no byte is above 0x7F (either set continues it), Utf8
// when every such byte belongs to a well-formed UTF-8 character, Windows1252
// otherwise. A file that is missing or can't be read counts as Ascii: the
// append that follows names the error. So does anything but a regular file
// (a pipe, a device), which is not read at all.
enum class FileText { Ascii, Utf8, Windows1252 };
FileText textOfFile(const QString& path);

// The settings' choice for the files that offer UTF-8: the settings field
// Utf8Export holding a number other than 0.
bool utf8ChosenInSettings(TDataModule2& dm);

// The values a single-byte text file got with "?" in place of characters
// Windows-1252 lacks: how many, and the employee and field of the first few,
// for the warning the request ends with.
class ReplacedValues {
public:
    static constexpr size_t kNamed = 5;

    void note(std::string_view employeeId, std::string_view field)
    {
        if (first_.size() < kNamed)
            first_.emplace_back(QString::fromUtf8(employeeId), QString::fromUtf8(field));
        ++count_;
    }
    void note(QStringView employeeId, std::string_view field)
    {
        if (first_.size() < kNamed)
            first_.emplace_back(employeeId.toString(), QString::fromUtf8(field));
        ++count_;
    }
    long long count() const { return count_; }

    // The warning naming the file, the count and the first values; empty when
    // nothing was replaced. `remedy` is the sentence that says how to keep
    // every character.
    QString warning(const QString& fileName, const QString& remedy) const;

private:
    long long count_ = 0;
    std::vector<std::pair<QString, QString>> first_;  // employee ID, field
};

}  // namespace orvanta
