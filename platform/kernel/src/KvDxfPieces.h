#pragma once

// The BLOCKS and ENTITIES sections of a large drawing read in pieces side by side: where
// the pieces are cut, and the threads that read them.

#include <cstddef>
#include <functional>
#include <vector>

namespace KvDxf
{
// The most pieces a section is cut into, and the most threads that read them.
constexpr std::size_t kMaxPieces = 16;

// The starts of the pieces the section that starts at from (the bytes up to end) is read
// in (the first is from), or from alone when the section is too small to pay. A piece starts at a line "0" (blanks before
// it allowed) followed by the name of an entity that may start one (startsPiece). The
// places are found without reading the groups before them: a value line may read "0" as
// well, and the reading of the piece before tells (Piece::landed).
std::vector<const char*> pieceStarts(const char* from, const char* end);

// Runs work(0) .. work(count - 1) side by side on the calling thread and at most
// kMaxPieces - 1 more (no more than there are cores), and returns once all are done.
void runSideBySide(std::size_t count, const std::function<void(std::size_t)>& work);
} // namespace KvDxf
