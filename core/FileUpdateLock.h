#pragma once
// Holding a small file alone while it is read, changed and replaced whole
// (the settings file), so that two programs changing it at once cannot lose
// each other's change: each waits for the other's whole read-change-replace.
//
// The lock is an open-file-description write lock on a byte of the file itself, so it
// is shared by every program that changes the file through here, and ends
// with its holder (also when that program dies). Replacing the file gives it
// a new identity: a waiter whose lock is granted on the file that has just
// been replaced lets go and waits on the one now at the path. A missing file
// is not held: its caller makes it (through the file door) first. Where the
// file system has no such locks, the hold is granted without one.
#include <string>

class FileUpdateLock {
public:
    // Waits for the other holders; Held() tells whether the hold was had.
    explicit FileUpdateLock(const std::string& path);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};
