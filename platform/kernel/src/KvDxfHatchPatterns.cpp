/*
 * Walks a DXF file as pairs of lines, a group code and its value, and gathers pattern numbers per
 * HATCH. A 0 group opens or closes a hatch; the groups in between go to addPatternGroup, which
 * builds on the last line of the list. Group order therefore decides where each number lands.
 */
#include "KvDxfHatchPatterns.h"

#include "KvDxfNumbers.h"

#include <cstdlib>
#include <fstream>

namespace KvDxf
{
namespace
{
std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    // Files are opened in binary, so a CR LF ending leaves its carriage return here.
    while (e > b && (s[e - 1] == '\r' || s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}
} // namespace

void addPatternGroup(std::vector<HatchPatternLine>& lines, int code, double d)
{
    if (code == 53)
    {
        lines.emplace_back();
        lines.back().angle = d;
        return;
    }
    // Without a 53 before it there is no line to fill, and back() needs one.
    if (lines.empty())
        return;
    HatchPatternLine& line = lines.back();
    switch (code)
    {
    case 43:
        line.baseX = d;
        break;
    case 44:
        line.baseY = d;
        break;
    case 45:
        line.offsetX = d;
        break;
    case 46:
        line.offsetY = d;
        break;
    case 49:
        // Dashes add up in file order: 49 with 0.5, then -0.25, gives {0.5, -0.25}.
        line.dashes.push_back(d);
        break;
    default:
        break;
    }
}

std::vector<std::vector<HatchPatternLine>> readHatchPatternLines(const std::string& path)
{
    std::vector<std::vector<HatchPatternLine>> hatches;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return hatches;
    std::string codeLine, value;
    bool inHatch = false;
    // Pattern lines follow the count of pattern lines (78); seed points and other data
    // after them use other codes.
    while (std::getline(in, codeLine) && std::getline(in, value))
    {
        const int code = std::atoi(trimmed(codeLine).c_str());
        const std::string v = trimmed(value);
        if (code == 0)
        {
            inHatch = v == "HATCH";
            // A hatch without pattern lines keeps an empty list, so list n stays the nth HATCH.
            if (inHatch)
                hatches.emplace_back();
            continue;
        }
        if (inHatch)
            addPatternGroup(hatches.back(), code, cReal(v));
    }
    return hatches;
}
} // namespace KvDxf
