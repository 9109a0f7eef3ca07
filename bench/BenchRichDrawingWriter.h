#pragma once

// A benchmark drawing with the entity mix of a real plan, made without any drawing program.

#include <string>

namespace KvBench
{
// Writes an ASCII DXF drawing (release 2000) of entityCount model-space entities, one per
// 10 x 10 cell of a square grid, in every twenty: four lines, an arc, a circle, two
// light-weight polylines (one with a bulge, one closed and wide), two single-line texts,
// two paragraph texts (MTEXT with format codes, one in an outline-font style), a solid
// hatch and a patterned hatch each with a round hole, a block reference with two
// attributes and one without, a spline, an ellipse, an elliptical arc and a linear
// dimension (each with its own block). Beside the model: the paper layouts "Sheet" (a title
// block, a viewport on the whole model and one on a detail) and "Detail" (a viewport on a
// corner), each an A3 sheet with its page setup. The same count writes the same file. The
// file is written beside the path and renamed into place; false when it cannot be written.
bool writeRichBenchDrawing(const std::string& path, int entityCount);

// The names of the drawing's paper layouts, in tab order.
inline const char* const* richBenchLayouts()
{
    static const char* const names[] = {"Sheet", "Detail", nullptr};
    return names;
}
} // namespace KvBench
