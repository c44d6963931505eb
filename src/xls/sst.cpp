#include "xls/sst.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/error.h"
#include "xls/biffrecords.h"
#include "xls/littleendian.h"
#include "xls/recordwriter.h"

namespace orvanta {

namespace {

constexpr size_t kFirstChunkSize = 64 * 1024;
constexpr size_t kChunkSize = 1024 * 1024;
constexpr uint8_t kOptionWide = 0x01;
constexpr uint8_t kOptionExtended = 0x04;  // phonetic data follows the runs
constexpr uint8_t kOptionRich = 0x08;      // formatting runs follow the characters

// The parts of a stored entry: the header (count, option byte, and the run
// count and phonetic size when present), the characters, and the tail (the
// formatting runs and phonetic data, bytes the format may split anywhere).
struct TEntryLayout {
    uint32_t header;
    uint32_t charBytes;
    uint32_t width;
    uint32_t tail;
    uint32_t Size() const { return header + charBytes + tail; }
};

TEntryLayout Layout(const uint8_t* e)
{
    const uint32_t count = le::GetU16(e);
    const uint8_t option = e[2];
    TEntryLayout l{TSST::kEntryHeader, 0, option & kOptionWide ? 2u : 1u, 0};
    if (option & kOptionRich) {
        l.tail += 4u * le::GetU16(e + l.header);
        l.header += 2;
    }
    if (option & kOptionExtended) {
        l.tail += le::GetU32(e + l.header);
        l.header += 4;
    }
    l.charBytes = count * l.width;
    return l;
}

uint32_t EntrySize(const uint8_t* entry)
{
    if (!(entry[2] & (kOptionRich | kOptionExtended)))
        return TSST::kEntryHeader + (entry[2] & kOptionWide ? 2u : 1u) * le::GetU16(entry);
    return Layout(entry).Size();
}

}  // namespace

uint8_t* TSST::Place(size_t size)
{
    if (bytes_ + size > kMaxBytes)
        throw Error("The workbook's texts have grown beyond the 2 GB a workbook file can hold.");
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < size) {
        TChunk chunk;
        chunk.capacity = std::max(size, chunks_.empty() ? kFirstChunkSize : kChunkSize);
        chunk.data = std::make_unique_for_overwrite<uint8_t[]>(chunk.capacity);
        chunks_.push_back(std::move(chunk));
    }
    TChunk& chunk = chunks_.back();
    if (count_ % kCheckpointEvery == 0)
        checkpoints_.push_back({static_cast<uint32_t>(chunks_.size() - 1),
                                static_cast<uint32_t>(chunk.used)});
    uint8_t* p = chunk.data.get() + chunk.used;
    chunk.used += size;
    bytes_ += size;
    ++count_;
    return p;
}

void TSST::Accumulate(uint32_t header, uint32_t charBytes, uint32_t width, uint32_t tail)
{
    const uint32_t m = header + charBytes + tail;
    if (current_ + m > kMaxRecordData) {
        closed_.push_back(static_cast<uint16_t>(current_));
        current_ = 0;
    }
    if (m <= kMaxRecordData) {
        current_ += m;
        return;
    }
    split_ = true;
    // Longer than a record: the first piece is the header and as many whole
    // characters as fit (for one-byte characters exactly 8224 bytes); every
    // further piece of characters begins a CONTINUE record with an option
    // byte and carries as many whole characters as fit. The formatting runs
    // and phonetic data follow the characters and fill records as they come.
    uint32_t c = header;
    uint32_t rest = charBytes;
    for (;;) {
        const uint32_t n = std::min(rest, (kMaxRecordData - c) / width * width);
        c += n;
        rest -= n;
        if (rest == 0)
            break;
        closed_.push_back(static_cast<uint16_t>(c));
        c = 1;
    }
    for (uint32_t t = tail; t > 0;) {
        if (c == kMaxRecordData) {
            closed_.push_back(static_cast<uint16_t>(c));
            c = 0;
        }
        const uint32_t n = std::min(t, kMaxRecordData - c);
        c += n;
        t -= n;
    }
    current_ = c;
}

uint32_t TSST::AddEntry(const char* chars, uint32_t count, bool wide)
{
    return AddFormatted(chars, count, wide, {}, {});
}

uint32_t TSST::AddFormatted(const char* chars, uint32_t count, bool wide, std::span<const uint8_t> runs,
                            std::span<const uint8_t> phonetic)
{
    if (count > kMaxCharacters)
        throw Error("A cell text has " + std::to_string(count)
                    + " characters; a workbook cell holds at most 65535.");
    if (runs.size() % 4 != 0 || runs.size() / 4 > 0xFFFF || phonetic.size() > kMaxBytes)
        throw std::logic_error("TSST::AddFormatted: bad formatting runs");
    const uint32_t width = wide ? 2 : 1;
    const uint32_t header = kEntryHeader + (runs.empty() ? 0 : 2) + (phonetic.empty() ? 0 : 4);
    const uint32_t charBytes = width * count;
    const uint32_t tail = static_cast<uint32_t>(runs.size() + phonetic.size());
    const uint32_t index = count_;
    uint8_t* p = Place(size_t(header) + charBytes + tail);
    le::PutU16(p, static_cast<uint16_t>(count));
    p[2] = static_cast<uint8_t>((wide ? kOptionWide : 0) | (runs.empty() ? 0 : kOptionRich)
                                | (phonetic.empty() ? 0 : kOptionExtended));
    uint8_t* q = p + kEntryHeader;
    if (!runs.empty()) {
        le::PutU16(q, static_cast<uint16_t>(runs.size() / 4));
        q += 2;
    }
    if (!phonetic.empty()) {
        le::PutU32(q, static_cast<uint32_t>(phonetic.size()));
        q += 4;
    }
    if (charBytes)
        std::memcpy(q, chars, charBytes);
    q += charBytes;
    if (!runs.empty())
        std::memcpy(q, runs.data(), runs.size());
    q += runs.size();
    if (!phonetic.empty())
        std::memcpy(q, phonetic.data(), phonetic.size());
    Accumulate(header, charBytes, width, tail);
    return index;
}

uint32_t TSST::AddSlow(std::string_view text)
{
    if (unicode::IsAscii(text.data(), text.size()))
        return AddEntry(text.data(), static_cast<uint32_t>(std::min<size_t>(text.size(), 0xFFFFFFFFu)), false);
    const unicode::TBiffText biff = unicode::ToBiffText(text);
    return AddEntry(biff.bytes.data(), static_cast<uint32_t>(std::min<size_t>(biff.count, 0xFFFFFFFFu)), biff.wide);
}

uint32_t TSST::AddWide(const uint8_t* units, uint32_t count)
{
    return AddEntry(reinterpret_cast<const char*>(units), count, true);
}

uint32_t TSST::AddCompressed(std::string_view bytes)
{
    return AddEntry(bytes.data(), static_cast<uint32_t>(std::min<size_t>(bytes.size(), 0xFFFFFFFFu)), false);
}

const uint8_t* TSST::Entry(uint32_t index) const
{
    if (index >= count_)
        throw std::out_of_range("TSST: no entry " + std::to_string(index));
    TPosition pos = checkpoints_[index / kCheckpointEvery];
    for (uint32_t skip = index % kCheckpointEvery; skip; --skip) {
        pos.offset += EntrySize(chunks_[pos.chunk].data.get() + pos.offset);
        if (pos.offset == chunks_[pos.chunk].used) {
            ++pos.chunk;
            pos.offset = 0;
        }
    }
    return chunks_[pos.chunk].data.get() + pos.offset;
}

std::string TSST::Text(uint32_t index) const
{
    const uint8_t* e = Entry(index);
    const uint32_t count = le::GetU16(e);
    const uint8_t* chars = e + Layout(e).header;
    if (!(e[2] & kOptionWide) && unicode::IsAscii(reinterpret_cast<const char*>(chars), count))
        return std::string(reinterpret_cast<const char*>(chars), count);
    std::string text;
    text.reserve(size_t(count) * 2);
    if (e[2] & kOptionWide)
        unicode::AppendUtf16LeAsUtf8(chars, count, text);
    else
        unicode::AppendLatin1AsUtf8(chars, count, text);
    return text;
}

bool TSST::IsWide(uint32_t index) const
{
    return Entry(index)[2] & kOptionWide;
}

bool TSST::IsFormatted(uint32_t index) const
{
    return Entry(index)[2] & (kOptionRich | kOptionExtended);
}

std::vector<uint16_t> TSST::RecordLengths() const
{
    std::vector<uint16_t> lengths = closed_;
    lengths.push_back(static_cast<uint16_t>(current_));
    return lengths;
}

void TSST::Write(TRecordWriter& w) const
{
    const std::vector<uint16_t> lengths = RecordLengths();
    size_t record = 0;
    size_t left = lengths[0] - kCountsSize;
    w.Begin(biff::kSst, lengths[0]);
    w.U32(count_);  // total number of strings in the workbook
    w.U32(count_);  // number of entries in the table
    auto nextRecord = [&] {
        if (record + 1 >= lengths.size())
            throw std::logic_error("SST entries exceed their accumulated record lengths");
        w.End();
        ++record;
        w.Begin(biff::kContinue, lengths[record]);
        left = lengths[record];
    };

    if (!split_) {
        // No entry is longer than a record, so every record holds whole
        // entries and its data are the next bytes of the entries as stored:
        // the records are cut from the chunks by their accumulated lengths.
        size_t chunk = 0, offset = 0;
        for (;;) {
            while (left > 0) {
                if (chunk == chunks_.size())
                    throw std::logic_error("SST entries fall short of their accumulated record lengths");
                const TChunk& c = chunks_[chunk];
                const size_t n = std::min(left, c.used - offset);
                w.Bytes(c.data.get() + offset, n);
                left -= n;
                offset += n;
                if (offset == c.used) {
                    ++chunk;
                    offset = 0;
                }
            }
            if (record + 1 == lengths.size())
                break;
            nextRecord();
        }
        for (; chunk < chunks_.size(); ++chunk, offset = 0)
            if (chunks_[chunk].used > offset)
                throw std::logic_error("SST entries exceed their accumulated record lengths");
        w.End();
        return;
    }

    for (const TChunk& chunk : chunks_) {
        const uint8_t* p = chunk.data.get();
        const uint8_t* end = p + chunk.used;
        while (p < end) {
            uint32_t m = EntrySize(p);
            if (m <= left) {
                // Entries that fit go out together, as they are stored.
                const uint8_t* run = p;
                do {
                    left -= m;
                    p += m;
                } while (p < end && (m = EntrySize(p)) <= left);
                w.Bytes(run, static_cast<size_t>(p - run));
                continue;
            }
            // An entry that does not fit into the bytes left begins a new record.
            nextRecord();
            if (m <= left) {
                w.Bytes(p, m);
                left -= m;
                p += m;
                continue;
            }
            // Longer than a record: split, each further piece of characters
            // beginning with the option byte (its 16-bit flag alone); a 16-bit
            // character is never cut in two. Runs and phonetic data follow
            // as plain bytes.
            const TEntryLayout l = Layout(p);
            const uint8_t option = p[2] & kOptionWide;
            w.Bytes(p, l.header);
            left -= l.header;
            const uint8_t* chars = p + l.header;
            size_t rest = l.charBytes;
            for (;;) {
                const size_t n = std::min(left, rest) / l.width * l.width;
                w.Bytes(chars, n);
                chars += n;
                rest -= n;
                left -= n;
                if (rest == 0)
                    break;
                nextRecord();
                w.U8(option);
                left -= 1;
            }
            for (size_t t = l.tail; t > 0;) {
                if (left == 0)
                    nextRecord();
                const size_t n = std::min(left, t);
                w.Bytes(chars, n);
                chars += n;
                t -= n;
                left -= n;
            }
            p += m;
        }
    }
    if (left != 0 || record + 1 != lengths.size())
        throw std::logic_error("SST entries fall short of their accumulated record lengths");
    w.End();
}

void TSST::Clear()
{
    chunks_.clear();
    checkpoints_.clear();
    count_ = 0;
    bytes_ = 0;
    closed_.clear();
    current_ = kCountsSize;
    split_ = false;
}

}  // namespace orvanta
