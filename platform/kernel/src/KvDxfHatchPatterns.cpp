#include "KvDxfHatchPatterns.h"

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
    while (e > b && (s[e - 1] == '\r' || s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}
} // namespace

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
            if (inHatch)
                hatches.emplace_back();
            continue;
        }
        if (!inHatch)
            continue;
        std::vector<HatchPatternLine>& lines = hatches.back();
        const double d = std::strtod(v.c_str(), nullptr);
        switch (code)
        {
        case 53:
            lines.emplace_back();
            lines.back().angle = d;
            break;
        case 43:
        case 44:
        case 45:
        case 46:
        case 49:
            if (lines.empty())
                break;
            if (code == 43)
                lines.back().baseX = d;
            else if (code == 44)
                lines.back().baseY = d;
            else if (code == 45)
                lines.back().offsetX = d;
            else if (code == 46)
                lines.back().offsetY = d;
            else
                lines.back().dashes.push_back(d);
            break;
        default:
            break;
        }
    }
    return hatches;
}
} // namespace KvDxf
