#pragma once

#include <string>
#include <vector>

namespace KvDxf
{
// A definition line of a hatch's pattern as a DXF file stores it (group codes 53, 43, 44,
// 45, 46, 79 and 49): angle in degrees, base point, offset and dashes.
struct HatchPatternLine
{
    double angle = 0.0;
    double baseX = 0.0, baseY = 0.0;
    double offsetX = 0.0, offsetY = 0.0;
    std::vector<double> dashes;
};

// One group of a hatch's pattern definition lines into them: 53 starts a line, 43 to 46
// and 49 fill in the last one; other codes are none of theirs.
void addPatternGroup(std::vector<HatchPatternLine>& lines, int code, double value);

// The pattern definition lines of every HATCH of a DXF file, one list per HATCH in the
// order of the file (dxflib does not hand them over). Values that are not numbers read as 0;
// an unreadable file gives no lists.
std::vector<std::vector<HatchPatternLine>> readHatchPatternLines(const std::string& path);
} // namespace KvDxf
