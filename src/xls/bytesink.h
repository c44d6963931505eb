#pragma once

// Byte outputs the writers go to: a file on disk or a buffer in memory.
//
// A sink grows at its end (Append) and allows overwriting bytes it already
// holds (WriteAt): the compound file writer fills in its header last, and the
// workbook writer fills in each sheet's stream offset once the sheet begins.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orvanta {

class TByteSink {
public:
    virtual ~TByteSink() = default;
    // Adds n bytes at the end.
    virtual void Append(const uint8_t* data, size_t n) = 0;
    // Overwrites n bytes at pos; pos + n must not be beyond Size().
    virtual void WriteAt(uint64_t pos, const uint8_t* data, size_t n) = 0;
    // Number of bytes appended so far.
    virtual uint64_t Size() const = 0;
};

class TMemorySink final : public TByteSink {
public:
    void Append(const uint8_t* data, size_t n) override;
    void WriteAt(uint64_t pos, const uint8_t* data, size_t n) override;
    uint64_t Size() const override { return bytes_.size(); }

    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A file that replaces `path` as a whole. The bytes go to a new hidden file
// in the same folder; Close() flushes it to the disk and renames it over
// `path` in one step, so until then an existing file is untouched, and a
// write that fails or is killed never leaves it half written. The new file
// keeps the mode of the one it replaces; a symbolic link has the file it
// points to replaced. A target that is not a regular file (a device) is
// written in place, and so is a file in a folder where no new file can be
// made. Every failure throws orvanta::Error naming the file and carrying the
// platform's error text. A sink destroyed without Close() (after an error)
// removes its new file and leaves the target as it was.
class TFileSink final : public TByteSink {
public:
    explicit TFileSink(const std::string& path);
    ~TFileSink() override;
    TFileSink(const TFileSink&) = delete;
    TFileSink& operator=(const TFileSink&) = delete;

    void Append(const uint8_t* data, size_t n) override;
    void WriteAt(uint64_t pos, const uint8_t* data, size_t n) override;
    uint64_t Size() const override { return size_; }
    void Close();
    // The new file being written (empty when writing in place); for tests.
    const std::string& TemporaryPath() const { return temp_; }

private:
    [[noreturn]] void Fail(int error);
    void Abandon();

    std::string path_;    // as given, for messages
    std::string target_;  // what the new file is renamed to
    std::string temp_;    // the new file; empty when writing in place
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace orvanta
