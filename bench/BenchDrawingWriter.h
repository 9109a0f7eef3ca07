#pragma once

// Drawings for the benchmarks: DXF files of a given number of model-space entities, made
// without any drawing program.

#include <string>

namespace KvBench
{
// Writes an ASCII DXF drawing (release 2000) of entityCount model-space entities: 40 %
// lines, 15 % arcs, 15 % circles, 15 % light-weight polylines (five vertices, one bulged
// segment), 10 % single-line texts and 5 % references to a block of four entities, on
// four layers, one entity per 10 x 10 cell of a square grid (the header's extents and
// limits cover it). The same count writes the same file. The file is written beside the
// path and renamed into place; false when it cannot be written.
bool writeBenchDrawing(const std::string& path, int entityCount);

// The side of the grid for that many entities, in drawing units.
double benchDrawingSize(int entityCount);
} // namespace KvBench
