// libFuzzer harness over TWorkbook::ReadFromMemory, the reader of workbook
// files (compound file container and BIFF8 records).
//
// Every input must either read or fail with orvanta::Error; any other
// exception, a crash, a hang or a huge allocation is a finding. What reads
// with nothing lost is written back and must read again with the same
// sheets and cells (kind, text, number, code and format of each); what reads
// with something lost, or without a worksheet, must be refused by the writer.
//
// Seeds: fuzz/corpus/xls_read (written workbooks, broken containers and the
// inputs of earlier findings).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "common/error.h"
#include "xls/workbook.h"

namespace {

uint64_t Bits(std::optional<double> v)
{
    uint64_t b = 0;
    if (v)
        std::memcpy(&b, &*v, sizeof b);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvanta::TWorkbook wb;
    try {
        wb.ReadFromMemory(std::span<const uint8_t>(data, size));
    } catch (const orvanta::Error&) {
        return 0;
    }
    if (!wb.Lost().empty() || wb.Sheets.empty()) {
        try {
            wb.WriteToMemory();
        } catch (const orvanta::Error&) {
            return 0;
        }
        std::abort();  // written although it would lose content
    }
    orvanta::TWorkbook again;
    again.ReadFromMemory(wb.WriteToMemory());  // must not throw
    if (again.Sheets.size() != wb.Sheets.size() || !again.Lost().empty())
        std::abort();
    for (size_t s = 0; s < wb.Sheets.size(); ++s) {
        const auto& a = wb.Sheets[s];
        const auto& b = again.Sheets[s];
        if (a.Cells().Count() != b.Cells().Count() || a.Name != b.Name)
            std::abort();
        a.Cells().ForEach([&](uint32_t col, uint32_t row, const orvanta::TCell& cell) {
            const int c = int(col), r = int(row);
            if (b.CellKind(c, r) != cell.kind || b.CellXf(c, r) != cell.xf || a.CellText(c, r) != b.CellText(c, r)
                || Bits(a.CellNumber(c, r)) != Bits(b.CellNumber(c, r)) || a.CellCode(c, r) != b.CellCode(c, r))
                std::abort();
        });
    }
    return 0;
}
