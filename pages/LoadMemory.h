#pragma once
// Memory for the cells a page load writes into entries that have none yet
// (the first page after a book is opened, a page larger than any before,
// entries written since the last load).
// A fault on memory fresh from the system is slow on a virtual machine
// (tens of microseconds per 4 KiB page), and a page of 100,000 entries
// touches thousands of such pages: within a load, cell blocks are cut from
// pieces of 2 MiB that the system is asked to back with large pages, a few
// faults in all. A freed block's space is cut again by a later load, so a
// page loaded again and again after some of its entries were written keeps
// the memory it had; a piece goes back to the system with its last block.
// Under AddressSanitizer a block's unused and freed bytes are poisoned and a
// red zone lies between blocks, so an overflow or a read after Free is
// reported as it is for the heap.
// Used on the thread that loads and edits the page only.
#include <cstddef>

namespace LoadMemory {

// While one lives, Allocate takes from the pieces.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

bool InScope();
// `bytes` from freed space or the current piece (a new one when it is full),
// aligned to 16; at most MaxBytes.
void* Allocate(std::size_t bytes);
// A block Allocate gave, with the `bytes` it was asked for; its piece is
// unmapped once none of its blocks is left.
void Free(void* memory, std::size_t bytes);
inline constexpr std::size_t MaxBytes = 256 * 1024;
// True where freed and unused bytes are poisoned and blocks have red zones
// (a build with AddressSanitizer).
bool GuardsBlocks();
// Pieces mapped now, and the bytes they hold.
std::size_t MappedPieces();
std::size_t MappedBytes();

// Asks the system to back the whole 2 MiB pages inside [memory, memory + bytes)
// with large pages when they are first touched (a large array about to be
// filled). Advice only: where it is not followed, nothing changes.
void AdviseLargePages(void* memory, std::size_t bytes);

} // namespace LoadMemory
