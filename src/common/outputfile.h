#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>

namespace orvanta {

// A text file written by one request. The bytes go into a buffer that is
// written out in large blocks; every write and the final close are checked, so
// a full disk or a vanished device is reported (fileerror.h) and never ends as
// a file that looks complete.
//
// Replace writes a new file beside the target (a hidden temporary file in the
// same folder, so that the rename below stays on one file system), and close()
// flushes it to the disk and renames it over the target in one step: until
// then the previous file is untouched, and a request that fails or is killed
// never leaves it half written. A file that is not closed with close() is
// removed by the destructor, which is what a request that stopped at an error
// wants. A new file is readable by its owner alone (its content is personal
// data); a replacement keeps the mode of the file it replaces; a target that is
// a symbolic link has the file it points to replaced. Targets that are not
// regular files (devices, pipes) are written in place, and so is a file in a
// folder where no new file can be made (read-only folder, writable file).
//
// Append writes after the existing content as it goes: the records written
// before a failure stay in the file.
class OutputFile {
public:
    enum class Mode {
        Replace,  // replaced as a whole when close() succeeds
        Append,   // must exist; new bytes go after its content
    };

    // Opens the file; throws orvanta::Error with the file error's message.
    OutputFile(const QString& path, Mode mode);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view bytes)
    {
        char* p = reserve(bytes.size());
        if (!bytes.empty())
            std::char_traits<char>::copy(p, bytes.data(), bytes.size());
        commit(p + bytes.size());
    }
    void write(char c)
    {
        char* p = reserve(1);
        *p = c;
        commit(p + 1);
    }

    // For writers that format in place: room for at least `bytes` more bytes
    // at the returned position; commit() then says where the bytes written
    // there end. Writes the buffer out first when it lacks the room.
    char* reserve(size_t bytes)
    {
        if (capacity_ - used_ < bytes)
            makeRoom(bytes);
        return buffer_.get() + used_;
    }
    void commit(char* end) { used_ = size_t(end - buffer_.get()); }

    void flush();   // writes the pending bytes; throws on failure
    // Flushes and closes; a replaced file is synced and renamed over the
    // target. Throws on failure, and then the target is as it was before.
    void close();
    const QString& path() const { return path_; }
    // The temporary file being written (empty when writing in place); for tests.
    const QByteArray& temporaryPath() const { return temp_; }

private:
    static constexpr size_t kBlockBytes = 64 * 1024;
    void makeRoom(size_t bytes);
    void openReplacement(const QByteArray& name);
    [[noreturn]] void fail(int error);

    QString path_;
    QByteArray target_;  // where a replacement is renamed to
    QByteArray temp_;    // the replacement being written; empty when writing in place
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

}  // namespace orvanta
