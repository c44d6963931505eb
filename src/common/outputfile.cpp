#include "common/outputfile.h"

#include "common/fileerror.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {

namespace {

// The outputs carry personal data (names, addresses, SSNs): a file this
// program creates is readable by its owner alone. A file it replaces keeps
// the mode it had.
constexpr mode_t kNewFileMode = 0600;

int openRetrying(const char* name, int flags, mode_t mode = kNewFileMode)
{
    int fd;
    do
        fd = ::open(name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The folder part of a path ("." for a bare name) and the name part.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A rename is on the disk once its folder is; file systems that can't sync a
// folder say so, and the rename has happened all the same.
void syncFolder(const QByteArray& folder)
{
    const int fd = openRetrying(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

OutputFile::OutputFile(const QString& path, Mode mode) : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    if (mode == Mode::Replace) {
        openReplacement(name);
    } else {
        fd_ = openRetrying(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd_ < 0)
            throwFileError(errno, path);
    }
    capacity_ = kBlockBytes;
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

void OutputFile::openReplacement(const QByteArray& name)
{
    struct stat st {};
    const bool exists = !name.isEmpty() && ::stat(name.constData(), &st) == 0;
    auto inPlace = [&] {
        fd_ = openRetrying(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0)
            throwFileError(errno, path_);
    };
    if (name.isEmpty() || (exists && !S_ISREG(st.st_mode))) {
        // A device or a pipe has no content to keep and can't be renamed over;
        // the open gives the error for a folder.
        inPlace();
        return;
    }
    target_ = name;
    if (exists) {
        // The file a symbolic link points to is replaced, not the link.
        if (char* real = ::realpath(name.constData(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    const QByteArray folder = folderOf(target_);
    const QByteArray base = nameOf(target_).left(100);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate(), 36);
        QByteArray temp = folder + '/' + '.' + base + '.' + suffix + ".tmp";
        fd_ = openRetrying(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
        if (fd_ >= 0) {
            temp_ = std::move(temp);
            break;
        }
        if (errno == EEXIST)
            continue;
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
            // No new file in this folder, but perhaps the file itself may be
            // written: it is then written in place, as it always was.
            target_.clear();
            inPlace();
            return;
        }
        throwFileError(error, path_);
    }
    if (fd_ < 0)
        throwFileError(EEXIST, path_);
    if (exists) {
        // The replacement keeps the old file's permissions, and its owner and
        // group where this process may set them.
        ::fchmod(fd_, st.st_mode & 07777);
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
            // Not permitted: the new file belongs to this user, as one made
            // by any other program would.
        }
    }
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
}

void OutputFile::fail(int error)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(temp_.constData());
        temp_.clear();
    }
    throwFileError(error, path_);
}

void OutputFile::makeRoom(size_t bytes)
{
    flush();
    if (bytes > capacity_) {
        // One piece larger than a block: a buffer that holds it.
        capacity_ = bytes;
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
}

void OutputFile::flush()
{
    const char* p = buffer_.get();
    size_t left = used_;
    used_ = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)  // a write that takes nothing and reports no error: the device is full
            fail(ENOSPC);
        p += n;
        left -= size_t(n);
    }
}

void OutputFile::close()
{
    if (fd_ < 0)
        return;
    flush();
    // The replacement must be on the disk before it takes the old file's
    // name, or a crash could leave the name on an empty file.
    if (!temp_.isEmpty() && ::fsync(fd_) != 0)
        fail(errno);
    const int fd = fd_;
    fd_ = -1;
    // The close reports errors of writes the system had deferred (network and
    // some local file systems). It is not retried after EINTR: the descriptor
    // is gone either way.
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    if (temp_.isEmpty())
        return;
    if (::rename(temp_.constData(), target_.constData()) != 0)
        fail(errno);
    temp_.clear();
    syncFolder(folderOf(target_));
}

}  // namespace orvanta
