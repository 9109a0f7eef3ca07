#pragma once

// Numbers of a DXF file's values, read the way each reader of the file reads them.

#include <string>
#include <string_view>

namespace KvDxf
{
// As strtol reads an integer in base 10.
long cLong(std::string_view value);

// As dxflib reads an integer: strtol's reading in base 10, taken as an int.
inline int dxflibInt(std::string_view value)
{
    return static_cast<int>(cLong(value));
}

// As dxflib reads a real: commas taken for points, then read as a C++ stream reads a double
// (0 when no number starts the value, the largest double for a value beyond range).
double dxflibReal(std::string_view value);

// As strtod reads a real, whatever the locale of the process (the decimal separator of a
// DXF file is always a point).
double cReal(std::string_view value);
} // namespace KvDxf
