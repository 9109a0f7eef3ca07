// Text runs shaped into output points: each glyph point mapped by the run's matrix exactly
// as the matrix maps points, whatever the font, width factor, obliquing, mirroring or
// perspective, and the same when an output shapes text of its own while a run is shaped.
#include "KvGsMetafileContext.h"
#include "KvTextFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Collects what the two callbacks deliver, one entry per call and in call order. A fill entry
// holds the points of its loops end to end, without the loop boundaries.
struct Shaped
{
    std::vector<std::vector<OdGePoint3d>> strokes, fills;
};

// Copies the points inside the callbacks, so the result does not depend on how long the pointers
// handed over stay valid.
Shaped shape(const CKvTextRun& run)
{
    Shaped out;
    CKvGsMetafileContext::ShapeText(
        run, [&](OdInt32 n, const OdGePoint3d* p) { out.strokes.emplace_back(p, p + n); },
        [&](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p)
        {
            // The points of the loops lie in one array, so its length is the sum of the counts:
            // loops of 4 and 3 points make 7.
            OdInt32 total = 0;
            for (OdInt32 l = 0; l < loops; ++l)
                total += counts[l];
            out.fills.emplace_back(p, p + total);
        });
    return out;
}

// The run as the font's glyphs through the matrix, point by point.
Shaped expected(const CKvTextRun& run, const CKvTextFont& font)
{
    Shaped out;
    // The pen position in text units, where the text height is 1; height and width factor come in
    // through the matrix alone.
    double x = 0.0;
    for (const OdChar* s = run.text.c_str(); *s; ++s)
    {
        const CKvTextFont::Glyph& g = font.GlyphOf(*s);
        for (const auto& line : g.strokes)
        {
            std::vector<OdGePoint3d> points;
            // The pen is added before the transform. The results are compared bit by bit, so even
            // an equivalent sum in another order could round differently and fail.
            for (const OdGePoint2d& p : line)
                points.push_back(run.textToOutput.transformPoint(OdGePoint3d(x + p.x, p.y, 0)));
            // A stroke of one point, a dot, is expected as a line of two equal points.
            if (points.size() == 1)
                points.push_back(points.front());
            out.strokes.push_back(points);
        }
        // A glyph without fills, such as a space, adds no entry, matching a callback that is not
        // called for it.
        if (!g.fills.empty())
        {
            std::vector<OdGePoint3d> points;
            for (const auto& loop : g.fills)
                for (const OdGePoint2d& p : loop)
                    points.push_back(run.textToOutput.transformPoint(OdGePoint3d(x + p.x, p.y, 0)));
            out.fills.push_back(points);
        }
        x += g.advance;
    }
    return out;
}

// Compares bytes, not values: there is no tolerance, and 0.0 differs from -0.0. Empty entries skip
// memcmp, since an empty vector's data pointer may be null.
bool sameBits(const std::vector<std::vector<OdGePoint3d>>& a, const std::vector<std::vector<OdGePoint3d>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() ||
            (!a[i].empty() && std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(OdGePoint3d)) != 0))
            return false;
    return true;
}

// Text frame to output: a height, a width factor, an obliquing angle, a rotation, a
// mirroring and a move; a perspective row when asked.
OdGeMatrix3d textMatrix(double height, double widthFactor, double obliqueDeg, double rotationDeg, bool mirror,
                        bool perspective)
{
    OdGeMatrix3d m;
    const double c = std::cos(rotationDeg * M_PI / 180), s = std::sin(rotationDeg * M_PI / 180);
    // Mirroring negates the x scale only. The shear is multiplied by the height but not by the
    // width factor, so narrowing a text does not change its lean.
    const double sx = height * widthFactor * (mirror ? -1 : 1), shear = std::tan(obliqueDeg * M_PI / 180);
    // Scale and shear apply first, then the rotation, then the move. With height 2.5, width factor
    // 0.7 and no angles, (1, 1) becomes (1.75, 2.5) and then (1236.3178, -84.625).
    m(0, 0) = c * sx;
    m(0, 1) = c * height * shear - s * height;
    m(1, 0) = s * sx;
    m(1, 1) = s * height * shear + c * height;
    m(0, 3) = 1234.5678;
    m(1, 3) = -87.125;
    m(2, 3) = 0.3;
    if (perspective)
    {
        // These make the divisor depend on x and y, so a point can no longer be reached by adding
        // fixed steps to its neighbour.
        m(3, 0) = 1e-4;
        m(3, 1) = -2e-4;
    }
    return m;
}
} // namespace

// Runs 5 fonts through 6 frames and compares the shaped points with expected(), which takes the
// slow way through transformPoint for each point.
TEST(TextShaping, GlyphPointsAreTheRunMatrixOfTheGlyphs)
{
    struct Font
    {
        const wchar_t* file;
        bool lineFont;
    };
    const Font fonts[] = {{L"", true}, {L"txt", true}, {L"romans.shx", true}, {L"romant", true},
                          {L"DejaVuSans.ttf", false}};
    struct Frame
    {
        double height, widthFactor, oblique, rotation;
        bool mirror, perspective;
    };
    const Frame frames[] = {{2.5, 1.0, 0, 0, false, false},  {2.5, 0.7, 0, 0, false, false},
                            {1.8, 1.0, 15, 30, false, false}, {3.0, 1.3, -10, 200, true, false},
                            {0.01, 1.0, 0, 0, false, false},  {40, 0.8, 12, 45, false, true}};
    // Shape and outline glyphs, ASCII and beyond, a character no font has and a space.
    const wchar_t* text = L"Ag 1/2\u00B0\u041F\u2205 \uE123x";
    for (const Font& f : fonts)
        for (const Frame& fr : frames)
        {
            CKvTextRun run;
            run.text = text;
            run.fontFile = f.file;
            run.lineFont = f.lineFont;
            run.textToOutput = textMatrix(fr.height, fr.widthFactor, fr.oblique, fr.rotation, fr.mirror, fr.perspective);
            // A run without a font file is expected to be shaped with the txt stroke font.
            const CKvTextFont& font = *f.file ? CKvTextFont::ForStyle(f.file, f.lineFont)
                                              : CKvTextFont::ForStyle(L"txt", true);
            const Shaped want = expected(run, font), got = shape(run);
            // Without this, two empty results would compare equal and the test would prove
            // nothing.
            ASSERT_FALSE(want.strokes.empty() && want.fills.empty());
            // The message names the font by the length of its file name: 0, 3, 10, 6 or 14.
            EXPECT_TRUE(sameBits(got.strokes, want.strokes)) << std::wstring(f.file).size() << " " << fr.height;
            EXPECT_TRUE(sameBits(got.fills, want.fills)) << std::wstring(f.file).size() << " " << fr.height;
        }
}

// Calls ShapeText again from within its own callbacks. Working storage shared between the two
// calls would let the inner run overwrite points or glyphs the outer one still needs.
TEST(TextShaping, AnOutputShapingTextMeanwhileLeavesTheRunWhole)
{
    CKvTextRun outer, inner;
    // The W's arrive as strokes and the degree sign, which the stroke font lacks, as a fill, so
    // both callbacks get exercised.
    outer.text = L"WWWWWW\u00B0";
    outer.fontFile = L"romans.shx";
    outer.lineFont = true;
    outer.textToOutput = textMatrix(2, 1, 0, 0, false, false);
    inner.text = L"m\u041F";
    inner.fontFile = L"DejaVuSans.ttf";
    // Differs from the outer run in font, height and rotation, so points leaking from one into the
    // other would show.
    inner.textToOutput = textMatrix(5, 1, 0, 90, false, false);
    // The reference, taken with nothing nested.
    const Shaped alone = shape(outer);
    Shaped nested;
    CKvGsMetafileContext::ShapeText(
        outer,
        [&](OdInt32 n, const OdGePoint3d* p)
        {
            // Shaping another run here must not touch the points being handed over.
            const std::vector<OdGePoint3d> before(p, p + n);
            // The result is dropped; only the call's effect on the outer run matters.
            shape(inner);
            EXPECT_EQ(std::memcmp(before.data(), p, n * sizeof(OdGePoint3d)), 0);
            nested.strokes.emplace_back(p, p + n);
        },
        [&](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p)
        {
            OdInt32 total = 0;
            for (OdInt32 l = 0; l < loops; ++l)
                total += counts[l];
            const std::vector<OdGePoint3d> before(p, p + total);
            shape(inner);
            EXPECT_EQ(std::memcmp(before.data(), p, total * sizeof(OdGePoint3d)), 0);
            nested.fills.emplace_back(p, p + total);
        });
    // The checks in the callbacks cover the points in hand; these also cover the glyphs shaped
    // after an inner call returned, including their pen positions.
    EXPECT_TRUE(sameBits(nested.strokes, alone.strokes));
    EXPECT_TRUE(sameBits(nested.fills, alone.fills));
}
