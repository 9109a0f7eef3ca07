#pragma once

// What the writers of the benchmark drawings share: the grid the entities are laid out on
// and the random numbers that vary them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace KvBench
{
// Each entity has a square cell of this side, in drawing units.
const double kBenchCell = 10.0;

// The columns of the square grid that holds that many cells.
inline int benchGridColumns(int entityCount)
{
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(entityCount, 1))))));
}

// A small linear congruential generator: the same drawing on every machine.
struct BenchRandom
{
    unsigned int state = 12345u;
    double next() // in [0, 1)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
};

// Writes a file through write(FILE*) beside the path, then renames it into place; false,
// and nothing left behind, when it cannot be opened, a write failed or the rename did.
template <class Write> bool writeFileInPlace(const std::string& path, Write write)
{
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    static char buffer[1 << 16];
    std::setvbuf(f, buffer, _IOFBF, sizeof(buffer));
    write(f);
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace KvBench
