#include "pages/LoadMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace LoadMemory {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{2} << 20;

// At the start of each piece, aligned to its size, so a block finds its
// piece from its own address.
struct Piece {
    std::size_t used; // bytes from the piece's start, this header included
    std::size_t live; // blocks not yet freed
};
constexpr std::size_t kHeaderBytes = (sizeof(Piece) + 15) & ~std::size_t{15};

int scopes = 0;
Piece* current = nullptr;
std::size_t mappedPieces = 0;

Piece* PieceOf(void* memory)
{
    return reinterpret_cast<Piece*>(reinterpret_cast<std::uintptr_t>(memory) & ~(kPieceBytes - 1));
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
    return new (piece) Piece{kHeaderBytes, 0};
}

void UnmapPiece(Piece* piece)
{
    munmap(piece, kPieceBytes);
    --mappedPieces;
}

} // namespace

Scope::Scope() { ++scopes; }

Scope::~Scope()
{
    // An emptied piece is not kept for a load that may never come.
    if (--scopes == 0 && current && current->live == 0) {
        UnmapPiece(current);
        current = nullptr;
    }
}

bool InScope() { return scopes > 0; }

void* Allocate(std::size_t bytes)
{
    bytes = (bytes + 15) & ~std::size_t{15};
    if (bytes > MaxBytes)
        throw std::bad_alloc();
    if (!current || current->used + bytes > kPieceBytes) {
        Piece* fresh = MapPiece();
        if (current && current->live == 0)
            UnmapPiece(current);
        current = fresh;
    }
    void* memory = reinterpret_cast<char*>(current) + current->used;
    current->used += bytes;
    ++current->live;
    return memory;
}

void Free(void* memory)
{
    Piece* piece = PieceOf(memory);
    if (--piece->live != 0)
        return;
    if (piece != current) {
        UnmapPiece(piece);
    } else if (scopes == 0) {
        UnmapPiece(piece);
        current = nullptr;
    }
}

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
