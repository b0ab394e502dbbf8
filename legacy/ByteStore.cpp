/*
 * Gives byte-level access to a container through two stores, one holding the bytes in memory and
 * one working on a locked file. Both count positions from 1, turn away bad ranges and report
 * failures as ContainerError, with system errors worded by SystemErrorText. The file store takes
 * its lock when constructed and holds the descriptor until it is destroyed; its writes reach the
 * kernel at once, but only Sync asks for them to be put on the disk. The two whole-file functions
 * at the end use no store and return their error as text, empty on success.
 */
#include "legacy/ByteStore.h"

#include "core/FileErrorText.h"
#include "legacy/ContainerFormat.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using container::ContainerError;

namespace {

// The end is tested by subtraction, so a huge position or count cannot overflow. With size 10,
// position 8 and count 3 pass (3 bytes remain), count 4 throws; position 11 passes only with count
// 0.
void CheckRange(std::int64_t position, std::int64_t count, std::int64_t size)
{
    if (position < 1 || count < 0 || position - 1 > size || count > size - (position - 1))
        throw ContainerError("读取的数据超出了文件末尾（位置" + std::to_string(position) + "，长度" +
                             std::to_string(count) + "，文件长度" + std::to_string(size) + "）");
}

} // namespace

// EBADF sits with the permission errors because both stores pass it for a write to a read-only
// store.
std::string SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return "磁盘空间不足";
    case EACCES:
    case EPERM:
    case EROFS:
    case EBADF:
        return "文件是只读的或没有访问权限";
    case EWOULDBLOCK:
        return "访问被拒绝，此文件被其它软件打开或锁定。";
    case ENOENT:
        return "文件不存在";
    default:
        return std::string("文件读写出错：") + std::strerror(error);
    }
}

std::string MemoryByteStore::Read(std::int64_t position, std::int64_t count) const
{
    CheckRange(position, count, Size());
    return bytes_.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
}

void MemoryByteStore::Write(std::int64_t position, std::string_view bytes)
{
    if (readOnly_)
        throw ContainerError(SystemErrorText(EBADF));
    if (position < 1)
        throw ContainerError("写入位置有误");
    std::string_view part = bytes;
    // A full disk refuses what would make the file longer; bytes already in
    // the file can still be overwritten.
    const bool grows = position - 1 + static_cast<std::int64_t>(bytes.size()) > Size();
    // A negative budget_ means no limit. With 10 bytes stored and a budget of 3, writing 5 bytes
    // at position 9 would end at 13, so only 3 bytes are stored: the size becomes 11 and the
    // budget 0.
    const bool stops = grows && budget_ >= 0 && static_cast<std::int64_t>(bytes.size()) > budget_;
    if (stops)
        part = bytes.substr(0, static_cast<std::size_t>(budget_));
    const auto offset = static_cast<std::size_t>(position - 1);
    // A write that starts past the end fills the gap with zero bytes, as a file does.
    if (bytes_.size() < offset + part.size())
        bytes_.resize(offset + part.size(), '\0');
    std::copy(part.begin(), part.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    if (budget_ >= 0 && grows)
        budget_ -= static_cast<std::int64_t>(part.size());
    // Thrown only after the part that fitted is stored, so a caller meets the half-done write a
    // full disk leaves.
    if (stops)
        throw ContainerError(SystemErrorText(ENOSPC));
}

LockedFileStore::LockedFileStore(const std::string& path)
{
    // Not blocking: a pipe under the container's name must not stall the open.
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        readOnly_ = true;
    }
    if (fd_ < 0)
        throw ContainerError(SystemErrorText(errno));
    struct stat st {};
    // The destructor does not run when a constructor throws, so each failure from here on closes
    // the descriptor itself.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw ContainerError("不是一个文件");
    }
    // An exclusive lock of the open file: a second opener, here or in another
    // process, is turned away while this store lives.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        throw ContainerError(SystemErrorText(error == EWOULDBLOCK ? EWOULDBLOCK : error));
    }
}

LockedFileStore::~LockedFileStore()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::int64_t LockedFileStore::Size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw ContainerError(SystemErrorText(errno));
    return st.st_size;
}

std::string LockedFileStore::Read(std::int64_t position, std::int64_t count) const
{
    // The end of the file shows as a short read below: no size query per read.
    CheckRange(position, count, INT64_MAX - 1);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on from done; 0 means the file
    // ended early.
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(position - 1 + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ContainerError(SystemErrorText(errno));
        if (n == 0)
            throw ContainerError("读取的数据超出了文件末尾");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

void LockedFileStore::Write(std::int64_t position, std::string_view bytes)
{
    if (readOnly_)
        throw ContainerError(SystemErrorText(EBADF));
    if (position < 1)
        throw ContainerError("写入位置有误");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(position - 1 + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        // A failure here can leave the first done bytes already written.
        if (n <= 0)
            throw ContainerError(SystemErrorText(n < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(n);
    }
}

void LockedFileStore::Sync()
{
    if (::fsync(fd_) != 0)
        throw ContainerError(SystemErrorText(errno));
}

std::string WriteNewFile(const std::string& path, std::string_view bytes)
{
    return WriteWholeFile(path, bytes, ExistingTarget::Keep);
}

std::string WriteWholeFile(const std::string& path, std::string_view bytes, ExistingTarget mode)
{
    std::error_code error;
    if (WriteFileWhole(path, bytes, mode, error, WrittenFile::Book)) // a container may be an old book
        return {};
    // On POSIX, system_category values are errno numbers, which SystemErrorText can word.
    return error.category() == std::system_category() ? SystemErrorText(error.value()) : FileErrorText(error);
}
