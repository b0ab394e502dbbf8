#pragma once
// What a container lives in: a run of bytes read and written at 1-based
// positions. A locked file in use, memory for tests and fuzzing. Failures
// throw ContainerError with the text the error box shows.
#include "core/FileSafety.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ByteStore {
public:
    virtual ~ByteStore() = default;
    virtual std::int64_t Size() const = 0;
    // Exactly `count` bytes from `position` on; fewer is an error.
    virtual std::string Read(std::int64_t position, std::int64_t count) const = 0;
    virtual void Write(std::int64_t position, std::string_view bytes) = 0;
};

class MemoryByteStore : public ByteStore {
public:
    MemoryByteStore() = default;
    explicit MemoryByteStore(std::string bytes) : bytes_(std::move(bytes)) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::string Read(std::int64_t position, std::int64_t count) const override;
    void Write(std::int64_t position, std::string_view bytes) override;

    const std::string& Bytes() const { return bytes_; }
    // For tests: writes that make the store longer succeed for this many
    // bytes in all, then one stops part-way as on a full disk (negative: no
    // limit). Overwriting bytes already there always succeeds.
    void FailAfterBytes(std::int64_t budget) { budget_ = budget; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

private:
    std::string bytes_;
    std::int64_t budget_ = -1;
    bool readOnly_ = false;
};

// A file opened for reading and writing (or for reading only when it cannot
// be written) and locked against every other opener, in this process or
// another, until the store is destroyed.
class LockedFileStore : public ByteStore {
public:
    // Throws ContainerError when the file cannot be opened or is locked.
    explicit LockedFileStore(const std::string& path);
    ~LockedFileStore() override;
    LockedFileStore(const LockedFileStore&) = delete;
    LockedFileStore& operator=(const LockedFileStore&) = delete;

    std::int64_t Size() const override;
    std::string Read(std::int64_t position, std::int64_t count) const override;
    void Write(std::int64_t position, std::string_view bytes) override;
    // Flushes what was written to the disk.
    void Sync();
    bool ReadOnly() const { return readOnly_; }

private:
    int fd_ = -1;
    bool readOnly_ = false;
};

// Writes a whole new file (failing when one exists); the error text on failure.
std::string WriteNewFile(const std::string& path, std::string_view bytes);
// Writes a whole file through the file door (FileSafety.h): it takes the
// name only once complete and on the disk; the error text on failure.
std::string WriteWholeFile(const std::string& path, std::string_view bytes, ExistingTarget mode);

// The text the error box shows for a system error number.
std::string SystemErrorText(int error);
