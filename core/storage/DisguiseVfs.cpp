/*
 * Stands between SQLite and the default VFS and forwards its calls, translating only reads and
 * writes that begin within the header of a main database. ShimOpen notes which files are main
 * databases; ShimRead and ShimWrite then decide anew with each call whether the header is
 * disguised, from the bytes in hand or from the disk. No memory of the disguise is kept, so a
 * header changed through another connection is still judged rightly.
 */
#include "core/storage/DisguiseVfs.h"

#include "core/storage/BookHeaderDisguise.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr const char* ShimName = "jibu-disguise";

// `base` must stay the first member: SQLite holds a plain sqlite3_file pointer, which the methods
// cast back to ShimFile. `real` points into the same block of memory, so it is closed but not
// freed on its own.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDatabase;
};

// Rounds the size up to a multiple of 8, so that the lower VFS's file object behind it is aligned:
// 12 bytes become 16, and 24 stay 24.
constexpr int RealOffset = (sizeof(ShimFile) + 7) & ~7;

sqlite3_vfs* RealVfs(sqlite3_vfs* shim) { return static_cast<sqlite3_vfs*>(shim->pAppData); }
sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

// Whether the file on disk carries the magic now.
bool DiskIsDisguised(sqlite3_file* real)
{
    // A file too short to hold the magic, such as a new empty one, gives a short read and so
    // counts as not disguised.
    std::uint8_t head[BookHeader::MagicLength];
    const int rc = real->pMethods->xRead(real, head, sizeof head, 0);
    return rc == SQLITE_OK && BookHeader::IsDisguised(head);
}

int ShimClose(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }

int ShimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    const int rc = shim->real->pMethods->xRead(shim->real, buffer, amount, offset);
    // A short read goes on to the translation, since its buffer is still usable (the missing bytes
    // are zeros); other errors return at once.
    if (!shim->mainDatabase || offset >= static_cast<sqlite3_int64>(BookHeader::Length)
        || (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ))
        return rc;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // Only a read from offset 0 that is long enough contains the whole magic. One that starts
    // later or is shorter must fetch it from the disk separately.
    const bool disguised = (offset == 0 && amount >= static_cast<int>(BookHeader::MagicLength))
        ? BookHeader::IsDisguised(bytes)
        : DiskIsDisguised(shim->real);
    if (disguised)
        BookHeader::RestoreRange(bytes, offset, static_cast<std::size_t>(amount));
    return rc;
}

int ShimWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    if (!shim->mainDatabase || offset >= static_cast<sqlite3_int64>(BookHeader::Length))
        return shim->real->pMethods->xWrite(shim->real, buffer, amount, offset);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    bool disguise;
    // A write that covers the signature is judged by its own content, which is how a plain file
    // becomes disguised. A smaller write into the header has no signature to judge by, so it
    // follows the form on disk; otherwise the header would end up half plain and half disguised.
    if (offset == 0 && amount >= static_cast<int>(BookHeader::SignatureLength))
        disguise = BookHeader::HasPlainSignature(bytes); // another page size or WAL: leave plain
    else
        disguise = DiskIsDisguised(shim->real);
    if (!disguise)
        return shim->real->pMethods->xWrite(shim->real, buffer, amount, offset);
    // The buffer belongs to SQLite and must stay plain, so the header part is changed in a copy.
    // Of a 4096-byte write at offset 0, the first BookHeader::Length bytes come from the copy and
    // the others straight from the buffer, in a second write that is left out when the first
    // fails.
    const std::size_t headerPart = std::min<std::size_t>(amount, BookHeader::Length - offset);
    std::vector<std::uint8_t> copy(bytes, bytes + headerPart);
    BookHeader::DisguiseRange(copy.data(), offset, copy.size());
    int rc = shim->real->pMethods->xWrite(shim->real, copy.data(), static_cast<int>(copy.size()), offset);
    if (rc == SQLITE_OK && headerPart < static_cast<std::size_t>(amount))
        rc = shim->real->pMethods->xWrite(shim->real, bytes + headerPart,
                                          amount - static_cast<int>(headerPart), offset + headerPart);
    return rc;
}

int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int ShimSync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int ShimLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int ShimUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int ShimCheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int ShimFileControl(sqlite3_file* f, int op, void* arg)
{
    if (op == SQLITE_FCNTL_MMAP_SIZE) // never map the file: reads must pass the translation
        return SQLITE_NOTFOUND;
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int ShimSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int ShimDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1 tells SQLite that the shared-memory and mapping methods, the six null entries, do not
// exist. Raising the number without filling them would let it call a null pointer.
const sqlite3_io_methods ShimMethods = {
    1, ShimClose, ShimRead, ShimWrite, ShimTruncate, ShimSync, ShimFileSize, ShimLock, ShimUnlock,
    ShimCheckReserved, ShimFileControl, ShimSectorSize, ShimDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int ShimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // The lower VFS's file object lies in the tail of the block SQLite allocated, which is why
    // szOsFile asks for both sizes.
    shim->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset);
    shim->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // SQLite calls xClose even after a failed open if pMethods is set, so it stays null until the
    // lower open succeeds. After a failure SQLite therefore closes nothing, and a lower file that
    // did set its methods has to be closed here.
    shim->base.pMethods = nullptr;
    const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, shim->real, flags, outFlags);
    if (rc == SQLITE_OK)
        shim->base.pMethods = &ShimMethods;
    else if (shim->real->pMethods)
        shim->real->pMethods->xClose(shim->real);
    return rc;
}

// This and the forwards below pass the lower VFS itself, not the shim, because its methods may
// rely on their own pAppData and sizes.
int ShimDelete(sqlite3_vfs* v, const char* name, int sync) { return RealVfs(v)->xDelete(RealVfs(v), name, sync); }
int ShimAccess(sqlite3_vfs* v, const char* name, int flags, int* out)
{
    return RealVfs(v)->xAccess(RealVfs(v), name, flags, out);
}
int ShimFullPathname(sqlite3_vfs* v, const char* name, int n, char* out)
{
    return RealVfs(v)->xFullPathname(RealVfs(v), name, n, out);
}
void* ShimDlOpen(sqlite3_vfs* v, const char* name) { return RealVfs(v)->xDlOpen(RealVfs(v), name); }
void ShimDlError(sqlite3_vfs* v, int n, char* out) { RealVfs(v)->xDlError(RealVfs(v), n, out); }
void (*ShimDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return RealVfs(v)->xDlSym(RealVfs(v), h, sym); }
void ShimDlClose(sqlite3_vfs* v, void* h) { RealVfs(v)->xDlClose(RealVfs(v), h); }
int ShimRandomness(sqlite3_vfs* v, int n, char* out) { return RealVfs(v)->xRandomness(RealVfs(v), n, out); }
int ShimSleep(sqlite3_vfs* v, int micro) { return RealVfs(v)->xSleep(RealVfs(v), micro); }
int ShimCurrentTime(sqlite3_vfs* v, double* out) { return RealVfs(v)->xCurrentTime(RealVfs(v), out); }
int ShimGetLastError(sqlite3_vfs* v, int n, char* out) { return RealVfs(v)->xGetLastError(RealVfs(v), n, out); }
int ShimCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out)
{
    return RealVfs(v)->xCurrentTimeInt64(RealVfs(v), out);
}

} // namespace

int ReadDiskBytes(sqlite3_file* file, void* buffer, int amount, long long offset)
{
    // The method table tells whether the file is one of the shim's. A file opened through another
    // VFS has no ShimFile around it, so it is read directly instead of being cast.
    sqlite3_file* below = file->pMethods == &ShimMethods ? Real(file) : file;
    return below->pMethods->xRead(below, buffer, amount, offset);
}

const char* DisguiseVfsName()
{
    static std::once_flag once;
    // Static because SQLite keeps the pointer after registering it, and call_once because two
    // threads may ask for the name at the same time.
    static sqlite3_vfs shim;
    std::call_once(once, [] {
        sqlite3_initialize();
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        std::memset(&shim, 0, sizeof shim);
        // Version 2 is the one that adds xCurrentTimeInt64; the system-call methods of version 3
        // stay null and are not called.
        shim.iVersion = 2;
        shim.szOsFile = RealOffset + real->szOsFile;
        shim.mxPathname = real->mxPathname;
        shim.zName = ShimName;
        shim.pAppData = real;
        shim.xOpen = ShimOpen;
        shim.xDelete = ShimDelete;
        shim.xAccess = ShimAccess;
        shim.xFullPathname = ShimFullPathname;
        shim.xDlOpen = ShimDlOpen;
        shim.xDlError = ShimDlError;
        shim.xDlSym = ShimDlSym;
        shim.xDlClose = ShimDlClose;
        shim.xRandomness = ShimRandomness;
        shim.xSleep = ShimSleep;
        shim.xCurrentTime = ShimCurrentTime;
        shim.xGetLastError = ShimGetLastError;
        shim.xCurrentTimeInt64 = ShimCurrentTimeInt64;
        // The 0 keeps the default VFS as it is: only connections that name the shim go through it.
        sqlite3_vfs_register(&shim, 0);
    });
    return ShimName;
}
