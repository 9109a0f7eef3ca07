#pragma once

// The group stream of an ASCII DXF file held in memory, reported to a dxflib creation
// interface as dxflib's own reader reports it: every code and value pair through
// processCodeValuePair first, then each object dxflib knows with the data dxflib gives it,
// when the next object or header variable starts. Values are taken as dxflib takes them
// (code lines stripped of blanks and line ends, values of their line ends, numbers read as its stream reading
// reads them, counts and defaults as it sets them), without a copy of each value and without dxflib's limit
// on the length of a line.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "KvDxfHatchPatterns.h"

class DL_CreationInterface;

namespace KvDxf
{
class FileBuffer;

// A creation interface that takes the values of the groups without a copy: parseGroups
// hands each group to groupValue instead of processCodeValuePair. The view lasts for the
// call only.
class GroupValueSink
{
public:
    virtual ~GroupValueSink() = default;
    virtual void groupValue(unsigned int code, std::string_view value) = 0;
};

// Reads the BLOCKS and ENTITIES sections in its own way (in pieces, on several threads):
// handed the start of the section's first object, it reads the section and answers where reading goes
// on (the start of the section's closing 0 ENDSEC group), with the items the section's
// counts gave in `items`; null when the section is to be read here as any other.
// libVersion: the release of dxflib that wrote the file as the groups before said (0: none),
// itemsBefore: the items the counts before the section gave, maxItems: the most in all.
class EntitiesReader
{
public:
    virtual ~EntitiesReader() = default;
    virtual const char* readEntities(const char* from, const char* end, bool mayHoldNul, int libVersion,
                                     std::uint64_t itemsBefore,
                                     std::uint64_t maxItems, std::uint64_t& items) = 0;
};

// One piece of a BLOCKS or ENTITIES section, read from its first object (a 0 group) on: to the
// first group at or past stopAt, or to the 0 ENDSEC group when stopAt is null. What the
// piece cannot read as a sequential reading would (a value of the objects before it
// needed, a count refused, a group the section does not hold) makes it `unusual`.
struct Piece
{
    // in
    const char* stopAt = nullptr;
    bool mayHoldNul = false;
    int libVersion = 0;             // as the groups before the piece left it
    std::uint64_t maxItems = 0;
    const bool* stop = nullptr;     // set by the interface: stop at the next object
    const std::atomic<bool>* cancel = nullptr;
    // out
    const char* stoppedAt = nullptr; // the start of the group the reading stopped at
    bool landed = false;             // stopped at stopAt, an object that starts a piece
    bool endOfSection = false;       // stopped at 0 ENDSEC
    bool unusual = false;
    std::uint64_t items = 0;
};

// Whether an object of this name can start a piece: an entity that is no part of the one
// before it and that completes the one before.
bool startsPiece(std::string_view name);

// Where the section named `name` has its first object when the groups at `at` are the 0
// ENDSEC group of a section, then 0 SECTION and 2 `name`, and a 0 group follows them: the
// place parseGroups hands to an EntitiesReader next. Null when other groups come.
const char* sectionAfter(const char* at, const char* end, bool mayHoldNul, std::string_view name);

// Reads the piece starting at data, as parseGroups reads; buffer: the bytes from
// releaseFrom on are given back as the reading goes past them (see FileBuffer::readPast).
void parsePiece(const char* data, const char* end, DL_CreationInterface& creation,
                std::vector<std::vector<HatchPatternLine>>& patterns, Piece& piece, FileBuffer* buffer,
                const char* releaseFrom, std::size_t& released);

// Reads the size bytes at data and reports them to the interface; the pattern definition
// lines of each HATCH are added to patterns as its groups come in (one list per HATCH, as
// readHatchPatternLines gives them), before the hatch is reported. Counts of the file are
// taken as the most items an entity gives, never as sizes to allocate. False, and the
// reading stopped at that group, when a count is negative or the counts together ask for
// more items than the file can hold (as countsAreSane judges them).
// When the bytes are a file buffer's, the parser tells it what it has gone past: nothing
// before an object that starts is looked at again.
// entities, when given, is handed the BLOCKS and ENTITIES sections (see EntitiesReader).
bool parseGroups(const char* data, std::size_t size, DL_CreationInterface& creation,
                 std::vector<std::vector<HatchPatternLine>>& patterns, FileBuffer* buffer = nullptr,
                 EntitiesReader* entities = nullptr);
} // namespace KvDxf
