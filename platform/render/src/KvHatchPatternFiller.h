#pragma once

#include "Ge/GePoint2d.h"

#include <vector>

// The lines of a hatch pattern inside the hatch's boundary. Each pattern line is a family
// of parallel lines: through its base point at its angle, repeated at its offset, dashed by
// its dashes (lengths along the line: dashes positive, gaps negative, dots 0). Areas are
// inside by the even-odd rule, so islands stay empty. Everything is in the hatch's plane.
class CKvHatchPatternFiller
{
public:
    struct Line
    {
        double angle = 0.0;
        OdGePoint2d base;
        OdGePoint2d offset; // from one line of the family to the next
        std::vector<double> dashes;
    };
    struct Segment
    {
        OdGePoint2d from, to; // equal for a dot
    };

    // No more than this many segments come out of one hatch: a pattern far too fine for its
    // area gives nothing rather than millions of lines.
    static const size_t kMaxSegments = 1000000;

    // Appends the pattern's segments inside the loops (each a closed polygon) to out; false
    // when the pattern is too fine (or degenerate) to be drawn, out then unchanged.
    static bool Fill(const std::vector<std::vector<OdGePoint2d>>& loops, const std::vector<Line>& pattern,
                     std::vector<Segment>& out);
};
