/*
 * Writes one stream as a version 3 compound file onto a byte sink. Appended bytes are held in
 * memory while the stream stays below the mini stream cutoff; once it reaches the cutoff, the held
 * bytes and all later ones go straight to the sink after a zeroed first sector kept for the
 * header. Finish then chooses between two layouts. A spilled stream is followed by padding, FAT
 * sectors, DIFAT sectors and one directory sector. A small stream is written as a FAT sector, a
 * directory sector, a mini FAT sector and the mini stream container. The header is written last
 * over the first sector, so the sink must allow WriteAt.
 */
#include "xls/cfbwriter.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/error.h"
#include "xls/cfbformat.h"
#include "xls/littleendian.h"

namespace orvanta {

using namespace cfb;

namespace {

constexpr uint32_t kIdsPerSector = kSectorSize3 / 4;     // 128 FAT entries a sector
// The last 4-byte slot of a DIFAT sector holds the number of the next DIFAT sector, so one fewer
// FAT sector number fits.
constexpr uint32_t kIdsPerDifatSector = kIdsPerSector - 1;  // the last one links on
constexpr uint32_t kEntriesPerDirSector = kSectorSize3 / kDirEntrySize;

using TSector = std::array<uint8_t, kSectorSize3>;

// Rounds up: 1000 bytes with 512-byte sectors give (1000 + 511) / 512 = 2.
uint32_t SectorsFor(uint64_t bytes, uint32_t sectorSize)
{
    return static_cast<uint32_t>((bytes + sectorSize - 1) / sectorSize);
}

void FillIds(TSector& sector, uint32_t value)
{
    for (uint32_t i = 0; i < kIdsPerSector; ++i)
        le::PutU32(sector.data() + 4 * i, value);
}

// One directory entry. Times and class ids stay zero, which keeps the output
// the same from run to run.
void PutDirEntry(uint8_t* p, std::string_view name, uint8_t type, uint32_t child,
                 uint32_t start, uint32_t size)
{
    // Each byte of the name becomes one UTF-16 unit; the terminating null unit stays zero because
    // the caller's sector is zeroed.
    for (size_t i = 0; i < name.size(); ++i)
        le::PutU16(p + kDirName + 2 * i, static_cast<uint8_t>(name[i]));
    // The length counts the terminating null: "Root Entry" gives 2 * (10 + 1) = 22.
    le::PutU16(p + kDirNameLength, static_cast<uint16_t>(2 * (name.size() + 1)));
    p[kDirObjectType] = type;
    // With one child only, every tree is a single black node.
    p[kDirColour] = kColourBlack;
    le::PutU32(p + kDirLeftSibling, kNoStream);
    le::PutU32(p + kDirRightSibling, kNoStream);
    le::PutU32(p + kDirChild, child);
    le::PutU32(p + kDirStartSector, start);
    le::PutU64(p + kDirStreamSize, size);
}

}  // namespace

TCompoundFileWriter::TCompoundFileWriter(TByteSink& file, std::string_view streamName)
    : file_(file), name_(streamName)
{
    // 31 characters plus the null fill the 64-byte name field of a directory entry.
    if (name_.empty() || name_.size() > 31)
        throw std::logic_error("compound file stream names have 1 to 31 characters");
    // The header must land at offset 0, where WriteHeader overwrites it.
    if (file_.Size() != 0)
        throw std::logic_error("TCompoundFileWriter needs an empty file");
    // Reserving the cutoff up front means held_ never reallocates before the stream spills.
    held_.reserve(kMiniStreamCutoff);
    // Room for the header, which is written last.
    const TSector zero{};
    file_.Append(zero.data(), zero.size());
}

void TCompoundFileWriter::Append(const uint8_t* data, size_t n)
{
    if (finished_)
        throw std::logic_error("TCompoundFileWriter::Append after Finish");
    // Written as a subtraction so that size_ + n cannot overflow.
    if (n > kMaxStreamSize3 - size_)
        throw Error("The workbook is too large: a workbook file holds at most 2 GB.");
    if (!spilled_) {
        // Only a stream strictly below the cutoff stays in memory; one that reaches exactly the
        // cutoff becomes regular.
        if (size_ + n < kMiniStreamCutoff) {
            held_.insert(held_.end(), data, data + n);
            size_ += n;
            return;
        }
        // At the cutoff the stream becomes a regular one: its sectors follow
        // the header directly.
        file_.Append(held_.data(), held_.size());
        // The held bytes are in the sink now, so their memory is released.
        held_.clear();
        held_.shrink_to_fit();
        spilled_ = true;
    }
    file_.Append(data, n);
    size_ += n;
}

void TCompoundFileWriter::WriteAt(uint64_t pos, const uint8_t* data, size_t n)
{
    // Testing pos > size_ first keeps size_ - pos from wrapping around.
    if (pos > size_ || n > size_ - pos)
        throw std::logic_error("TCompoundFileWriter::WriteAt beyond the end");
    // Before spilling, stream offsets are indexes into held_.
    if (!spilled_)
        std::copy(data, data + n, held_.begin() + static_cast<ptrdiff_t>(pos));
    else
        file_.WriteAt(kHeaderSize + pos, data, n);  // stream sector 0 follows the header
}

// The FAT must also cover its own sectors and the DIFAT sectors, so the counts are raised until
// they stop changing. For 1000 stream sectors with 128 entries a sector: 1001 sectors need 8 FAT
// sectors, 1009 still need 8, so the result is 8 FAT and 0 DIFAT.
TCompoundFileWriter::TFatLayout TCompoundFileWriter::FatLayout(uint32_t streamSectors)
{
    uint64_t fat = 0, difat = 0;
    for (;;) {
        const uint64_t total = uint64_t(streamSectors) + fat + difat + 1;  // + directory
        const uint64_t needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        const uint64_t needDifat = needFat > kHeaderDifatSlots
            ? (needFat - kHeaderDifatSlots + kIdsPerDifatSector - 1) / kIdsPerDifatSector
            : 0;
        if (needFat == fat && needDifat == difat)
            return {static_cast<uint32_t>(fat), static_cast<uint32_t>(difat)};
        fat = needFat;
        difat = needDifat;
    }
}

void TCompoundFileWriter::Finish()
{
    if (finished_)
        throw std::logic_error("TCompoundFileWriter::Finish called twice");
    // Set before the work, so any Append after Finish throws.
    finished_ = true;
    if (spilled_)
        FinishRegular();
    else
        FinishMini();
}

void TCompoundFileWriter::FinishRegular()
{
    // The stream fills sectors 0 to n - 1 directly after the header.
    const uint32_t n = SectorsFor(size_, kSectorSize3);
    const TSector zero{};
    // Pads the last stream sector so that the FAT sectors start on a sector boundary.
    if (const uint32_t tail = static_cast<uint32_t>(size_ % kSectorSize3))
        file_.Append(zero.data(), kSectorSize3 - tail);

    const TFatLayout layout = FatLayout(n);
    // The layout after the stream is the FAT sectors, then the DIFAT sectors, then the one
    // directory sector.
    const uint32_t firstFat = n;
    const uint32_t firstDifat = firstFat + layout.fatSectors;
    const uint32_t dirSector = firstDifat + layout.difatSectors;

    TSector sector;
    for (uint32_t k = 0; k < layout.fatSectors; ++k) {
        for (uint32_t j = 0; j < kIdsPerSector; ++j) {
            const uint32_t id = k * kIdsPerSector + j;
            uint32_t next;
            // Each id is classed by the region it falls in. With n = 3, ids 0 and 1 link to 1 and
            // 2, id 2 ends the chain, and then come the FAT marks, the DIFAT marks and the
            // directory's end of chain. Entries past the directory are free.
            if (id + 1 < n)
                next = id + 1;
            else if (id + 1 == n)
                next = kEndOfChain;
            else if (id < firstDifat)
                next = kFatSector;
            else if (id < dirSector)
                next = kDifatSector;
            else if (id == dirSector)
                next = kEndOfChain;
            else
                next = kFreeSector;
            le::PutU32(sector.data() + 4 * j, next);
        }
        file_.Append(sector.data(), sector.size());
    }

    // DIFAT sectors list the FAT sectors past the header's 109, 127 to a
    // sector, each ending with the number of the next DIFAT sector.
    for (uint32_t d = 0; d < layout.difatSectors; ++d) {
        // Slots with no FAT sector left stay marked free.
        FillIds(sector, kFreeSector);
        for (uint32_t j = 0; j < kIdsPerDifatSector; ++j) {
            const uint32_t fatIndex = kHeaderDifatSlots + d * kIdsPerDifatSector + j;
            if (fatIndex < layout.fatSectors)
                le::PutU32(sector.data() + 4 * j, firstFat + fatIndex);
        }
        const uint32_t next = d + 1 < layout.difatSectors ? firstDifat + d + 1 : kEndOfChain;
        le::PutU32(sector.data() + 4 * kIdsPerDifatSector, next);
        file_.Append(sector.data(), sector.size());
    }

    // A regular stream has no mini stream, so the root entry gets end of chain and size 0. The
    // stream starts at sector 0.
    WriteDirectory(kEndOfChain, 0, 0);
    // The header's DIFAT start is end of chain when no DIFAT sector exists.
    WriteHeader(layout.fatSectors, firstFat, dirSector, kEndOfChain, 0,
                layout.difatSectors ? firstDifat : kEndOfChain, layout.difatSectors);
}

void TCompoundFileWriter::FinishMini()
{
    // Sector 0 FAT, 1 directory, 2 mini FAT, 3... the mini stream.
    constexpr uint32_t kFat = 0, kDir = 1, kMiniFat = 2, kMiniStream = 3;
    // The mini stream is a whole number of mini sectors, and its container a whole number of
    // regular sectors.
    const uint32_t miniSectors = SectorsFor(size_, kMiniSectorSize);
    const uint32_t miniStreamSize = miniSectors * kMiniSectorSize;
    const uint32_t containerSectors = SectorsFor(miniStreamSize, kSectorSize3);

    TSector sector;
    FillIds(sector, kFreeSector);
    le::PutU32(sector.data() + 4 * kFat, kFatSector);
    le::PutU32(sector.data() + 4 * kDir, kEndOfChain);
    // The mini FAT and container entries are marked only when the stream has bytes; otherwise
    // sectors 2 onward stay free.
    if (miniSectors) {
        le::PutU32(sector.data() + 4 * kMiniFat, kEndOfChain);
        for (uint32_t i = 0; i < containerSectors; ++i) {
            const uint32_t id = kMiniStream + i;
            le::PutU32(sector.data() + 4 * id, i + 1 < containerSectors ? id + 1 : kEndOfChain);
        }
    }
    file_.Append(sector.data(), sector.size());

    // Here the file is the FAT and directory sectors alone, and the stream starts at end of chain.
    if (!miniSectors) {  // an empty stream owns no sector at all
        WriteDirectory(kEndOfChain, 0, kEndOfChain);
        WriteHeader(1, kFat, kDir, kEndOfChain, 0, kEndOfChain, 0);
        return;
    }

    // The root entry describes the mini stream container at sector 3; the stream itself starts at
    // mini sector 0.
    WriteDirectory(kMiniStream, miniStreamSize, 0);

    FillIds(sector, kFreeSector);
    // The mini sectors are consecutive, so each one links to the next and the last ends the chain.
    for (uint32_t i = 0; i < miniSectors; ++i)
        le::PutU32(sector.data() + 4 * i, i + 1 < miniSectors ? i + 1 : kEndOfChain);
    file_.Append(sector.data(), sector.size());

    // Zero-pads the held bytes to whole container sectors.
    held_.resize(size_t(containerSectors) * kSectorSize3, 0);
    file_.Append(held_.data(), held_.size());

    // One mini FAT sector, at sector 2.
    WriteHeader(1, kFat, kDir, kMiniFat, 1, kEndOfChain, 0);
}

void TCompoundFileWriter::WriteDirectory(uint32_t rootStart, uint32_t rootSize,
                                         uint32_t streamStart)
{
    // Entry 0 is the root storage, entry 1 the stream; the rest of the sector
    // holds unused entries, zero but for their NOSTREAM links.
    TSector sector{};
    // Unused entries need NOSTREAM links, not zero, which would point at entry 0.
    for (uint32_t e = 2; e < kEntriesPerDirSector; ++e) {
        uint8_t* p = sector.data() + e * kDirEntrySize;
        le::PutU32(p + kDirLeftSibling, kNoStream);
        le::PutU32(p + kDirRightSibling, kNoStream);
        le::PutU32(p + kDirChild, kNoStream);
    }
    // The root's child is entry 1, the only stream.
    PutDirEntry(sector.data(), "Root Entry", kTypeRoot, 1, rootStart, rootSize);
    PutDirEntry(sector.data() + kDirEntrySize, name_, kTypeStream, kNoStream, streamStart,
                static_cast<uint32_t>(size_));
    file_.Append(sector.data(), sector.size());
}

void TCompoundFileWriter::WriteHeader(uint32_t numFat, uint32_t firstFatSector,
                                      uint32_t firstDirSector, uint32_t firstMiniFat,
                                      uint32_t numMiniFat, uint32_t firstDifat,
                                      uint32_t numDifat)
{
    TSector h{};
    std::copy(std::begin(kSignature), std::end(kSignature), h.begin() + kHdrSignature);
    le::PutU16(h.data() + kHdrMinorVersion, kMinorVersion);
    le::PutU16(h.data() + kHdrMajorVersion, kMajorVersion3);
    le::PutU16(h.data() + kHdrByteOrder, kByteOrderMark);
    le::PutU16(h.data() + kHdrSectorShift, kSectorShift3);
    le::PutU16(h.data() + kHdrMiniSectorShift, kMiniSectorShift);
    // Version 3 files keep the directory sector count at zero.
    le::PutU32(h.data() + kHdrNumDirSectors, 0);
    le::PutU32(h.data() + kHdrNumFatSectors, numFat);
    le::PutU32(h.data() + kHdrFirstDirSector, firstDirSector);
    le::PutU32(h.data() + kHdrTransactionSignature, 0);
    le::PutU32(h.data() + kHdrMiniStreamCutoff, kMiniStreamCutoff);
    le::PutU32(h.data() + kHdrFirstMiniFatSector, firstMiniFat);
    le::PutU32(h.data() + kHdrNumMiniFatSectors, numMiniFat);
    le::PutU32(h.data() + kHdrFirstDifatSector, firstDifat);
    le::PutU32(h.data() + kHdrNumDifatSectors, numDifat);
    // The FAT sectors are consecutive, so the header's slots list the first
    // 109 of them in order.
    for (uint32_t i = 0; i < kHeaderDifatSlots; ++i)
        le::PutU32(h.data() + kHdrDifat + 4 * i, i < numFat ? firstFatSector + i : kFreeSector);
    // Overwrites the zeroed first sector reserved by the constructor, now that every sector
    // position is known.
    file_.WriteAt(0, h.data(), h.size());
}

}  // namespace orvanta
