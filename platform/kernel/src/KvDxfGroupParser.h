#pragma once

// The group stream of an ASCII DXF file held in memory, reported to a dxflib creation
// interface as dxflib's own reader reports it: every code and value pair through
// processCodeValuePair first, then each object dxflib knows with the data dxflib gives it,
// when the next object or header variable starts. Values are taken as dxflib takes them
// (code lines stripped of blanks and line ends, values of their line ends, numbers read as its stream reading
// reads them, counts and defaults as it sets them), without a copy of each value and without dxflib's limit
// on the length of a line.

#include <cstddef>
#include <string_view>
#include <vector>

#include "KvDxfHatchPatterns.h"

class DL_CreationInterface;

namespace KvDxf
{
// A creation interface that takes the values of the groups without a copy: parseGroups
// hands each group to groupValue instead of processCodeValuePair. The view lasts for the
// call only.
class GroupValueSink
{
public:
    virtual ~GroupValueSink() = default;
    virtual void groupValue(unsigned int code, std::string_view value) = 0;
};

// Reads the size bytes at data and reports them to the interface; the pattern definition
// lines of each HATCH are added to patterns as its groups come in (one list per HATCH, as
// readHatchPatternLines gives them), before the hatch is reported. Counts of the file are
// taken as the most items an entity gives, never as sizes to allocate. False, and the
// reading stopped at that group, when a count is negative or the counts together ask for
// more items than the file can hold (as countsAreSane judges them).
// When the bytes are a file buffer's, the parser tells it what it has gone past: nothing
// before an object that starts is looked at again.
class FileBuffer;
bool parseGroups(const char* data, std::size_t size, DL_CreationInterface& creation,
                 std::vector<std::vector<HatchPatternLine>>& patterns, FileBuffer* buffer = nullptr);
} // namespace KvDxf
