#include "xls/bytesink.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "common/errnotext.h"
#include "common/error.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define ORVANTA_POSIX_FILES 1
#endif

namespace orvanta {

void TMemorySink::Append(const uint8_t* data, size_t n)
{
    bytes_.insert(bytes_.end(), data, data + n);
}

void TMemorySink::WriteAt(uint64_t pos, const uint8_t* data, size_t n)
{
    if (pos > bytes_.size() || n > bytes_.size() - pos)
        throw std::logic_error("TMemorySink::WriteAt beyond the end");
    std::memcpy(bytes_.data() + pos, data, n);
}

namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TFileSink::TFileSink(const std::string& path) : path_(path), target_(path)
{
    auto inPlace = [&] {
        errno = 0;
#if defined(ORVANTA_POSIX_FILES)
        // A new file is its owner's alone: a workbook of addresses is personal data.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        file_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (fd >= 0 && !file_)
            ::close(fd);
#else
        file_ = std::fopen(path.c_str(), "wb");
#endif
        if (!file_)
            throw Error(fileErrorMessage(errno, path_));
    };
#if defined(ORVANTA_POSIX_FILES)
    struct stat st {};
    const bool exists = !path.empty() && ::stat(path.c_str(), &st) == 0;
    if (path.empty() || (exists && !S_ISREG(st.st_mode))) {
        // A device has no content to keep and can't be renamed over; fopen
        // gives the error for a folder.
        inPlace();
        return;
    }
    if (exists) {
        // The file a symbolic link points to is replaced, not the link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(
                               std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string base = NameOf(target_).substr(0, 100);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string temp = FolderOf(target_) + "/." + base + "." + std::to_string(random() % 1000000000) + ".tmp";
        do
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);  // the owner's alone
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            temp_ = temp;
            break;
        }
        if (errno == EEXIST)
            continue;
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
            // No new file in this folder, but perhaps the file itself may
            // be written: it is then written in place.
            target_ = path;
            inPlace();
            return;
        }
        throw Error(fileErrorMessage(error, path_));
    }
    if (fd < 0)
        throw Error(fileErrorMessage(EEXIST, path_));
    if (exists) {
        // The replacement keeps the old file's permissions, and its owner
        // and group where this process may set them.
        ::fchmod(fd, st.st_mode & 07777);
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not permitted: the new file belongs to this user.
        }
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        throw Error(fileErrorMessage(error, path_));
    }
#else
    inPlace();
#endif
}

TFileSink::~TFileSink()
{
    Abandon();
}

void TFileSink::Abandon()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

void TFileSink::Fail(int error)
{
    // A short write without errno (rare) is an I/O error all the same.
    const std::string message = fileErrorMessage(error ? error : EIO, path_);
    Abandon();
    throw Error(message);
}

void TFileSink::Append(const uint8_t* data, size_t n)
{
    if (!file_)
        throw std::logic_error("TFileSink used after Close");
    errno = 0;
    if (n && std::fwrite(data, 1, n, file_) != n)
        Fail(errno);
    size_ += n;
}

void TFileSink::WriteAt(uint64_t pos, const uint8_t* data, size_t n)
{
    if (!file_)
        throw std::logic_error("TFileSink used after Close");
    if (pos > size_ || n > size_ - pos)
        throw std::logic_error("TFileSink::WriteAt beyond the end");
    // std::fseek takes a long, which is 32 bits on some platforms; the
    // callers only go back to the first few kilobytes (the compound file
    // header and the sheet offsets in the workbook globals).
    if (pos > static_cast<uint64_t>(std::numeric_limits<long>::max()))
        throw std::logic_error("TFileSink::WriteAt offset out of range");
    errno = 0;
    if (std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0)
        Fail(errno);
    if (n && std::fwrite(data, 1, n, file_) != n)
        Fail(errno);
    if (std::fseek(file_, 0, SEEK_END) != 0)
        Fail(errno);
}

void TFileSink::Close()
{
    if (!file_)
        return;
    errno = 0;
    // A full disk often shows only here, when the last buffer is flushed.
    if (std::fflush(file_) != 0)
        Fail(errno);
#if defined(ORVANTA_POSIX_FILES)
    // The new file must be on the disk before it takes the old one's name,
    // or a crash could leave the name on an empty file.
    if (!temp_.empty() && ::fsync(::fileno(file_)) != 0)
        Fail(errno);
#endif
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0)
        Fail(errno);
    if (temp_.empty())
        return;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        Fail(errno);
    temp_.clear();
#if defined(ORVANTA_POSIX_FILES)
    // The rename is on the disk once the folder is; a file system that can't
    // sync a folder says so, and the rename has happened all the same.
    const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
}

}  // namespace orvanta
