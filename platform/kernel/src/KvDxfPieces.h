#pragma once

// The BLOCKS and ENTITIES sections of a large drawing read in pieces side by side: where
// the pieces are cut, and the threads that read them.

#include <cstddef>
#include <functional>
#include <vector>

namespace KvDxf
{
// The most threads that read a section's pieces, and the pieces a section is cut into for
// each: pieces that take longer than others (as they do side by side) leave their thread
// fewer to take, so that all end at about the same time.
constexpr std::size_t kMaxThreads = 16;
constexpr std::size_t kPiecesPerThread = 4;

// The starts of the pieces the section that starts at from (the bytes up to end) is read
// in (the first is from), or from alone when the section is too small to pay. A piece starts at a line "0" (blanks before
// it allowed) followed by the name of an entity that may start one (startsPiece). The
// places are found without reading the groups before them: a value line may read "0" as
// well, and the reading of the piece before tells (Piece::landed).
std::vector<const char*> pieceStarts(const char* from, const char* end);

// The threads that count pieces are read by: no more than there are cores, kMaxThreads at
// most, one at least.
std::size_t threadsFor(std::size_t count);

// Runs work(0) .. work(count - 1) side by side on the calling thread and more, threadsFor(count)
// and no more than maxThreads in all, and returns once all are done.
void runSideBySide(std::size_t count, const std::function<void(std::size_t)>& work,
                   std::size_t maxThreads = kMaxThreads);
} // namespace KvDxf
