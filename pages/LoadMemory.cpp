#include "pages/LoadMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LOAD_MEMORY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOAD_MEMORY_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef LOAD_MEMORY_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace LoadMemory {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{2} << 20;
constexpr std::size_t kAlign = 16;

constexpr std::size_t RoundUp(std::size_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

#ifdef LOAD_MEMORY_ADDRESS_SANITIZER
// Poisoned bytes after every block: a write past its end is reported.
constexpr std::size_t kRedZone = kAlign;
void Poison(void* memory, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(memory, bytes); }
void Unpoison(void* memory, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(memory, bytes); }
#else
constexpr std::size_t kRedZone = 0;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// The space a block takes in its piece: its bytes and the red zone after them.
constexpr std::size_t Footprint(std::size_t bytes) { return RoundUp(bytes) + kRedZone; }

// At the start of each piece, aligned to its size, so a block finds its
// piece from its own address.
struct Piece {
    std::size_t used;   // bytes cut from the piece's start, this header included
    std::size_t live;   // blocks not yet freed
    std::size_t listed; // its freed ranges waiting to be cut again
    std::uint32_t slot; // its place in the kept pieces
};
constexpr std::size_t kHeaderBytes = RoundUp(sizeof(Piece));

// A piece and the generation of its freed ranges. A piece whose blocks are
// all freed is unmapped or cut again from its start; its slot moves to the
// next generation, which makes every range listed before stale, known so
// without touching the piece's memory.
struct Slot {
    Piece* piece;
    std::uint32_t generation;
};

// Freed space of a piece, at `offset` from its start.
struct FreeRange {
    std::uint32_t slot;
    std::uint32_t generation;
    std::uint32_t offset;
};

struct Lists {
    std::vector<Slot> pieces;
    std::vector<std::uint32_t> unusedSlots;
    // Freed ranges by their size in 16-byte steps: a block takes the
    // smallest size that holds it and the rest is listed again.
    std::map<std::size_t, std::vector<FreeRange>> freeRanges;
};

// Never destroyed: entries held in static storage elsewhere free their
// blocks at the program's exit, after this file's own statics would be gone.
Lists& Kept()
{
    static Lists* const lists = new Lists;
    return *lists;
}

int scopes = 0;
Piece* current = nullptr;
std::size_t mappedPieces = 0;
std::size_t listedRanges = 0; // in the free ranges, the stale ones included
std::size_t staleRanges = 0;

Piece* PieceOf(void* memory)
{
    return reinterpret_cast<Piece*>(reinterpret_cast<std::uintptr_t>(memory) & ~(kPieceBytes - 1));
}

char* StartOf(Piece* piece) { return reinterpret_cast<char*>(piece); }

bool IsStale(const FreeRange& range) { return Kept().pieces[range.slot].generation != range.generation; }

void List(Piece* piece, std::size_t offset, std::size_t bytes)
{
    Kept().freeRanges[bytes / kAlign].push_back(
        FreeRange{piece->slot, Kept().pieces[piece->slot].generation, static_cast<std::uint32_t>(offset)});
    ++piece->listed;
    ++listedRanges;
}

void DropStaleRanges()
{
    for (auto sized = Kept().freeRanges.begin(); sized != Kept().freeRanges.end();) {
        std::erase_if(sized->second, IsStale);
        sized = sized->second.empty() ? Kept().freeRanges.erase(sized) : std::next(sized);
    }
    listedRanges -= staleRanges;
    staleRanges = 0;
}

// The piece's listed ranges go stale: its space is given back or cut again
// from its start. They are dropped from the lists once they are half of them.
void Retire(Piece* piece)
{
    ++Kept().pieces[piece->slot].generation;
    staleRanges += piece->listed;
    piece->listed = 0;
    if (staleRanges > 1024 && 2 * staleRanges > listedRanges)
        DropStaleRanges();
}

// A piece aligned to its size: twice its size mapped, the rest given back.
Piece* MapPiece()
{
    void* mapped = mmap(nullptr, 2 * kPieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kPieceBytes - 1) & ~(kPieceBytes - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + 2 * kPieceBytes; end > aligned + kPieceBytes)
        munmap(reinterpret_cast<void*>(aligned + kPieceBytes), end - (aligned + kPieceBytes));
    ++mappedPieces;
    auto* piece = reinterpret_cast<Piece*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(piece, kPieceBytes, MADV_HUGEPAGE);
#endif
    std::uint32_t slot = 0;
    if (Kept().unusedSlots.empty()) {
        slot = static_cast<std::uint32_t>(Kept().pieces.size());
        Kept().pieces.push_back(Slot{piece, 0});
    } else {
        slot = Kept().unusedSlots.back();
        Kept().unusedSlots.pop_back();
        Kept().pieces[slot].piece = piece;
    }
    new (piece) Piece{kHeaderBytes, 0, 0, slot};
    Poison(StartOf(piece) + kHeaderBytes, kPieceBytes - kHeaderBytes);
    return piece;
}

// A retired piece back to the system.
void UnmapPiece(Piece* piece)
{
    Kept().pieces[piece->slot].piece = nullptr;
    Kept().unusedSlots.push_back(piece->slot);
    Unpoison(piece, kPieceBytes); // whatever is mapped here next starts clean
    munmap(piece, kPieceBytes);
    if (--mappedPieces == 0) {
        Kept().freeRanges.clear();
        listedRanges = staleRanges = 0;
    }
}

// The smallest freed range that holds `footprint`, its rest listed again.
void* TakeFreed(std::size_t footprint)
{
    for (auto sized = Kept().freeRanges.lower_bound(footprint / kAlign); sized != Kept().freeRanges.end();) {
        std::vector<FreeRange>& ranges = sized->second;
        while (!ranges.empty()) {
            const FreeRange range = ranges.back();
            ranges.pop_back();
            --listedRanges;
            if (IsStale(range)) {
                --staleRanges;
                continue;
            }
            const std::size_t bytes = sized->first * kAlign;
            if (ranges.empty())
                Kept().freeRanges.erase(sized);
            Piece* piece = Kept().pieces[range.slot].piece;
            --piece->listed;
            ++piece->live;
            if (bytes > footprint)
                List(piece, range.offset + footprint, bytes - footprint);
            return StartOf(piece) + range.offset;
        }
        sized = Kept().freeRanges.erase(sized);
    }
    return nullptr;
}

// `footprint` from the end of the current piece, or from a new one whose
// predecessor lists what is left of it.
void* Cut(std::size_t footprint)
{
    if (!current || current->used + footprint > kPieceBytes) {
        Piece* fresh = MapPiece();
        if (current && current->live == 0) {
            Retire(current);
            UnmapPiece(current);
        } else if (current && current->used < kPieceBytes) {
            List(current, current->used, kPieceBytes - current->used);
            current->used = kPieceBytes;
        }
        current = fresh;
    }
    void* memory = StartOf(current) + current->used;
    current->used += footprint;
    ++current->live;
    return memory;
}

} // namespace

Scope::Scope() { ++scopes; }

Scope::~Scope()
{
    // An emptied piece is not kept for a load that may never come.
    if (--scopes == 0 && current && current->live == 0) {
        Retire(current);
        UnmapPiece(current);
        current = nullptr;
    }
}

bool InScope() { return scopes > 0; }

void* Allocate(std::size_t bytes)
{
    if (RoundUp(bytes) > MaxBytes)
        throw std::bad_alloc();
    const std::size_t footprint = Footprint(bytes);
    void* memory = TakeFreed(footprint);
    if (!memory)
        memory = Cut(footprint);
    Unpoison(memory, bytes);
    return memory;
}

void Free(void* memory, std::size_t bytes)
{
    const std::size_t footprint = Footprint(bytes);
    Poison(memory, footprint);
    Piece* piece = PieceOf(memory);
    if (--piece->live != 0) {
        List(piece, static_cast<std::size_t>(static_cast<char*>(memory) - StartOf(piece)), footprint);
        return;
    }
    Retire(piece);
    if (piece != current) {
        UnmapPiece(piece);
    } else if (scopes == 0) {
        UnmapPiece(piece);
        current = nullptr;
    } else {
        piece->used = kHeaderBytes;
    }
}

bool GuardsBlocks() { return kRedZone != 0; }
std::size_t MappedPieces() { return mappedPieces; }
std::size_t MappedBytes() { return mappedPieces * kPieceBytes; }

void AdviseLargePages(void* memory, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (start + kPieceBytes - 1) & ~(kPieceBytes - 1);
    const std::uintptr_t last = (start + bytes) & ~(kPieceBytes - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

} // namespace LoadMemory
