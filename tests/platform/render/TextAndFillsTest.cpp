// The render layer's fonts, paragraph text layout, hatch pattern lines and fit-point
// splines, each on its own.
#include "RenderFixtures.h"

#include "KvFitPointSpline.h"
#include "KvHatchPatternFiller.h"
#include "KvHersheyFont.h"
#include "KvMTextLayout.h"
#include "KvTextFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
double top(const CKvTextFont::Glyph& g)
{
    double y = -1e9;
    for (const auto& line : g.strokes)
        for (const OdGePoint2d& p : line)
            y = std::max(y, p.y);
    for (const auto& loop : g.fills)
        for (const OdGePoint2d& p : loop)
            y = std::max(y, p.y);
    return y;
}
} // namespace

// Shape fonts of drawings map onto the Hershey font like them; what is not known gets the
// simplex roman.
TEST(TextFonts, ShapeFontsMapOntoHersheyFonts)
{
    const struct
    {
        const wchar_t* file;
        const char* hershey;
    } cases[] = {
        {L"txt", "futural"},          {L"TXT.SHX", "futural"},        {L"simplex.shx", "futural"},
        {L"C:\\Fonts\\romans.shx", "futural"}, {L"romand.shx", "rowmand"}, {L"romant", "rowmant"},
        {L"scripts.shx", "scripts"},  {L"gothice.shx", "gothiceng"},  {L"no-such-font.shx", "futural"},
        {L"", "futural"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKvHersheyFont::ForShapeFont(c.file), c.hershey) << std::string(c.file, c.file + wcslen(c.file));
    ASSERT_NE(CKvHersheyFont::Get("futural"), nullptr);
    EXPECT_EQ(CKvHersheyFont::Get("no-such-hershey-font"), nullptr);
}

// Capitals stand one unit (the text height) high, lower case lower; characters the stroke
// font lacks come from the outline font (filled, not a box); an outline style's capitals
// are one unit high too.
TEST(TextFonts, GlyphsStandAtTheirHeightsAndNothingIsABox)
{
    const CKvTextFont& shape = CKvTextFont::ForStyle(L"romans.shx", true);
    EXPECT_NEAR(top(shape.GlyphOf(L'H')), 1.0, 1e-9);
    EXPECT_FALSE(shape.GlyphOf(L'H').strokes.empty());
    EXPECT_LT(top(shape.GlyphOf(L'x')), 0.75);
    EXPECT_GT(top(shape.GlyphOf(L'x')), 0.5);
    for (wchar_t c : {wchar_t(0x041F) /* Cyrillic Pe */, wchar_t(0xB1), wchar_t(0x2205), wchar_t(0xB0)})
    {
        const CKvTextFont::Glyph& g = shape.GlyphOf(c);
        EXPECT_FALSE(g.fills.empty()) << int(c);
        EXPECT_TRUE(g.strokes.empty()) << int(c);
        EXPECT_GT(g.advance, 0.0);
    }
    EXPECT_NEAR(top(shape.GlyphOf(wchar_t(0x041F))), 1.0, 0.03);
    const CKvTextFont& outline = CKvTextFont::ForStyle(L"DejaVuSans.ttf", false);
    ASSERT_NE(outline.OutlineFont(), nullptr);
    EXPECT_NEAR(top(outline.GlyphOf(L'H')), 1.0, 0.01);
    EXPECT_GT(outline.Advance(L"Office"), outline.Advance(L"Offic"));
}

namespace
{
std::vector<CKvMTextLayout::Run> lay(const wchar_t* contents, double width = 0.0, int attachment = 1)
{
    CKvMTextLayout layout;
    CKvMTextLayout::Params params;
    params.height = 2.0;
    params.fontFile = L"romans.shx";
    params.width = width;
    params.attachment = attachment;
    layout.Lay(contents, params);
    return layout.Runs();
}
} // namespace

// Inline codes change the format of what follows up to the end of their group.
TEST(MTextLayout, CodesApplyToTheirGroup)
{
    const auto runs = lay(L"a{\\H2x;\\W0.5;\\Q15;b}{\\C1;c}{\\c255;d}{\\fArial|b1|i1;e}\\Fsimplex.shx;f\\~g");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, L"a");
    EXPECT_EQ(runs[1].text, L"b");
    EXPECT_DOUBLE_EQ(runs[1].format.height, 4.0);
    EXPECT_DOUBLE_EQ(runs[1].format.widthFactor, 0.5);
    EXPECT_NEAR(runs[1].format.oblique, 15 * M_PI / 180, 1e-12);
    EXPECT_EQ(runs[2].format.colorIndex, 1);
    EXPECT_DOUBLE_EQ(runs[2].format.height, 2.0); // the group ended
    EXPECT_EQ(runs[3].format.rgb, 0xFF0000L);     // \c is blue, green, red
    EXPECT_FALSE(runs[4].format.lineFont);
    EXPECT_TRUE(runs[4].format.bold && runs[4].format.italic);
    EXPECT_EQ(CKvMTextLayout::FontKey(runs[4].format), L"Arial|b1|i1");
    EXPECT_TRUE(runs[5].format.lineFont);
    EXPECT_EQ(runs[5].text, std::wstring(L"f\u00A0g"));
    // Each run starts where the one before it ends.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i].origin.x, runs[i - 1].origin.x + CKvMTextLayout::Advance(runs[i - 1].text, runs[i - 1].format),
                    1e-9);
}

// Lines break at "\P" and wrap at spaces within the width (a non-breaking space holds two
// words together); stacked text gives its two parts, smaller, one over the other; tracked
// text spaces its characters; codes of one character read as themselves.
static CKvMTextLayout::Format formatOfHeight(double height)
{
    CKvMTextLayout::Format format;
    format.height = height;
    return format;
}

TEST(MTextLayout, BreaksWrapsStacksAndLiterals)
{
    const double space = CKvMTextLayout::Advance(L"aaaa aaaa", formatOfHeight(2.0)) + 0.01;
    auto runs = lay(L"aaaa aaaa aaaa\\Pbb", space);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, L"aaaa aaaa");
    EXPECT_EQ(runs[1].text, L"aaaa");
    EXPECT_EQ(runs[2].text, L"bb");
    EXPECT_NEAR(runs[0].origin.y, -2.0, 1e-9);
    EXPECT_NEAR(runs[1].origin.y - runs[2].origin.y, 2.0 * 5 / 3, 1e-9);
    EXPECT_EQ(lay(L"aaaa\\~aaaa aaaa", space)[0].text, std::wstring(L"aaaa\u00A0aaaa"));

    runs = lay(L"1\\S3/4;");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, L"3");
    EXPECT_EQ(runs[2].text, L"4");
    EXPECT_NEAR(runs[1].format.height, 1.4, 1e-9);
    EXPECT_GT(runs[1].origin.y, runs[2].origin.y + 1.4);

    runs = lay(L"{\\T2;ab}");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1].origin.x - runs[0].origin.x,
                2 * CKvMTextLayout::Advance(L"a", formatOfHeight(2.0)), 1e-9);

    EXPECT_EQ(lay(L"\\\\a\\{b\\}%%d%%p%%c\\U+0416")[0].text, std::wstring(L"\\a{b}\u00B0\u00B1\u2205\u0416"));
    // Codes that draw nothing and a code cut short leave the text alone.
    EXPECT_EQ(lay(L"\\A1;\\pxqc;x\\H")[0].text, L"x");
    // Bottom right: the last line ends at the insertion point on its baseline.
    runs = lay(L"ab\\Pcd", 0.0, 9);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1].origin.y, 0.0, 1e-9);
    EXPECT_NEAR(runs[1].origin.x + CKvMTextLayout::Advance(L"cd", runs[1].format), 0.0, 1e-9);
}

// Pattern lines fill a square by the even-odd rule around a square hole, at their spacing,
// dashed by their dashes; a pattern far too fine for the area is refused.
TEST(HatchPatternFiller, LinesFillAroundHolesAtTheirSpacing)
{
    const std::vector<std::vector<OdGePoint2d>> loops = {
        {OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 10), OdGePoint2d(0, 10)},
        {OdGePoint2d(4, 4), OdGePoint2d(6, 4), OdGePoint2d(6, 6), OdGePoint2d(4, 6)},
    };
    CKvHatchPatternFiller::Line horizontal;
    horizontal.base = OdGePoint2d(0, 0.5);
    horizontal.offset = OdGePoint2d(0, 1);
    std::vector<CKvHatchPatternFiller::Segment> out;
    ASSERT_TRUE(CKvHatchPatternFiller::Fill(loops, {horizontal}, out));
    // Lines at y = 0.5 .. 9.5; those at 4.5 and 5.5 are cut in two by the hole.
    ASSERT_EQ(out.size(), 12u);
    double length = 0.0;
    for (const auto& s : out)
    {
        EXPECT_NEAR(s.from.y, s.to.y, 1e-12);
        EXPECT_FALSE(s.from.y > 4 && s.from.y < 6 && s.from.x > 4.01 && s.from.x < 5.99);
        length += s.to.x - s.from.x;
    }
    EXPECT_NEAR(length, 10 * 10 - 2 * 2, 1e-9);

    CKvHatchPatternFiller::Line dashed = horizontal;
    dashed.dashes = {1.0, -1.0, 0.0, -1.0}; // a dash, a gap, a dot, a gap
    out.clear();
    ASSERT_TRUE(CKvHatchPatternFiller::Fill({loops[0]}, {dashed}, out));
    int dots = 0;
    for (const auto& s : out)
    {
        const double len = s.to.x - s.from.x;
        EXPECT_TRUE(std::fabs(len - 1.0) < 1e-9 || len == 0.0) << len;
        dots += len == 0.0 ? 1 : 0;
    }
    EXPECT_EQ(dots, 10 * 3);

    CKvHatchPatternFiller::Line fine = horizontal;
    fine.offset = OdGePoint2d(0, 1e-9);
    out.clear();
    EXPECT_FALSE(CKvHatchPatternFiller::Fill(loops, {fine}, out));
    EXPECT_TRUE(out.empty());
}

// The curve through fit points passes through each, leaves and ends along the tangents
// given, and bends between the points.
TEST(FitPointSpline, PassesThroughItsPointsAlongItsTangents)
{
    const std::vector<OdGePoint3d> fit = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(20, 0, 0),
                                          OdGePoint3d(30, 10, 0)};
    const auto curve = CKvFitPointSpline::Sample(fit, OdGeVector3d(0, 1, 0), OdGeVector3d(0, 1, 0),
                                                 [](double) { return 50; });
    ASSERT_EQ(curve.size(), 1u + 3 * 50);
    for (size_t i = 0; i < fit.size(); ++i)
        EXPECT_LT(curve[i * 50].distanceTo(fit[i]), 1e-9) << i;
    // Straight up out of the first point, straight up into the last.
    const OdGeVector3d first = curve[1] - curve[0], last = curve.back() - curve[curve.size() - 2];
    EXPECT_NEAR(first.y / first.length(), 1.0, 1e-3);
    EXPECT_NEAR(last.y / last.length(), 1.0, 1e-3);
    // Halfway between the first and second points the curve is off their chord.
    EXPECT_GT(curve[25].distanceTo(OdGePoint3d(5, 5, 0)), 0.5);
    // Repeated points and a lone point are taken as they come.
    EXPECT_EQ(CKvFitPointSpline::Sample({OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0)}, OdGeVector3d(), OdGeVector3d(),
                                        [](double) { return 8; })
                  .size(),
              2u);
}

// Single-line text: %%u and %%o draw lines under and over what they span. Paragraph text
// drawn: each run in its colour, the entity's colour again after the group.
TEST(TextDrawing, LinesOfTextCodesAndColoursOfParagraphRuns)
{
    RenderTest::Drawing d;
    OdDbTextPtr text = OdDbText::createObject();
    text->setPosition(OdGePoint3d(10, 10, 0));
    text->setHeight(5);
    text->setTextString(OD_T("%%uAB%%u%%oC"));
    d.append(text.get());
    OdDbMTextPtr mt = OdDbMText::createObject();
    mt->setLocation(OdGePoint3d(10, 40, 0));
    mt->setTextHeight(3);
    mt->setContents(OD_T("a{\\C1;b}c"));
    d.append(mt.get());
    const std::vector<KvRenderTest::Primitive> out = RenderTest::drawModel(d);
    const auto lines = KvRenderTest::ofKind(out, KvRenderTest::Primitive::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    const double ab = CKvGsMetafileContext::TextAdvance(OD_T("AB")) * 50;
    const double abc = CKvGsMetafileContext::TextAdvance(OD_T("ABC")) * 50;
    // (10, 10) is at (100, 400); y runs down the output.
    EXPECT_NEAR(lines[0]->points[0].x, 100, 1e-6);
    EXPECT_NEAR(lines[0]->points[1].x, 100 + ab, 1e-6);
    EXPECT_NEAR(lines[0]->points[0].y, 400 + 0.2 * 50, 1e-6);
    EXPECT_NEAR(lines[1]->points[0].x, 100 + ab, 1e-6);
    EXPECT_NEAR(lines[1]->points[1].x, 100 + abc, 1e-6);
    EXPECT_NEAR(lines[1]->points[0].y, 400 - 1.2 * 50, 1e-6);

    const auto runs = KvRenderTest::ofKind(out, KvRenderTest::Primitive::kText);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0]->text, L"AB" L"C");
    EXPECT_EQ(runs[2]->text, L"b");
    EXPECT_EQ(runs[2]->color.colorIndex(), 1);
    EXPECT_EQ(runs[3]->text, L"c");
    EXPECT_EQ(runs[3]->color.colorIndex(), runs[1]->color.colorIndex());
    EXPECT_NE(runs[3]->color.colorIndex(), 1);
}

// The reach judged from the contents alone holds the ink of every run the layout makes,
// whatever codes grow the text (heights nested in groups, width factors, tracking,
// obliquing, stacks, wrapping, breaks) and wherever the attachment puts it.
TEST(MTextLayout, ReachHoldsTheInkOfEveryRun)
{
    const wchar_t* const contents[] = {
        L"Office 12\\PArea {\\H0.8x;12.5 m2}",
        L"{\\H3x;{\\H2x;big{\\H4;abs}}} tail",
        L"\\W3;wide {\\W2x;wider} \\T4;tracked",
        L"\\Q80;leaning far over",
        L"\\S1/2; \\S123^456; \\S7#8;\\P\\S ^ ;",
        L"many words that wrap within a narrow reference width again and again",
        L"\\P\\P\\P\\Pafter breaks%%c%%d\\~x\\U+2205",
        L"\\\\H9;escaped {\\fDejaVu Sans|b1;bold outline} \\Fromans.shx;back",
    };
    for (const wchar_t* text : contents)
        for (int attachment = 1; attachment <= 9; ++attachment)
        {
            CKvMTextLayout::Params params;
            params.height = 2.0;
            params.fontFile = L"romans.shx";
            params.width = 12.0;
            params.lineSpacing = 1.5;
            params.attachment = attachment;
            CKvMTextLayout layout;
            layout.Lay(text, params);
            const double reach = CKvMTextLayout::Reach(text, params);
            ASSERT_TRUE(std::isfinite(reach));
            ASSERT_FALSE(layout.Runs().empty());
            for (const CKvMTextLayout::Run& run : layout.Runs())
            {
                const CKvTextFont& font = CKvTextFont::ForStyle(CKvMTextLayout::FontKey(run.format),
                                                                run.format.lineFont);
                const double h = run.format.height, w = h * run.format.widthFactor;
                const double lean = std::tan(run.format.oblique);
                double x = 0.0;
                for (wchar_t c : run.text)
                {
                    const CKvTextFont::Glyph& glyph = font.GlyphOf(c);
                    for (const OdGePoint2d& p : glyph.hull)
                    {
                        const double gx = run.origin.x + (x + p.x) * w + p.y * h * lean;
                        const double gy = run.origin.y + p.y * h;
                        EXPECT_LE(std::fabs(gx), reach) << std::wstring(text).size() << " " << attachment;
                        EXPECT_LE(std::fabs(gy), reach) << std::wstring(text).size() << " " << attachment;
                    }
                    x += glyph.advance * run.format.tracking;
                }
            }
            for (const CKvMTextLayout::Rule& rule : layout.Rules())
                for (const OdGePoint2d& p : {rule.from, rule.to})
                {
                    EXPECT_LE(std::fabs(p.x), reach);
                    EXPECT_LE(std::fabs(p.y), reach);
                }
        }
    // Sizes beyond any range give no bound to judge by.
    CKvMTextLayout::Params params;
    EXPECT_FALSE(std::isfinite(CKvMTextLayout::Reach(L"\\H1e300;\\H1e300x;x", params)));
}

// One layout laid again and again (the vectoriser keeps one) gives each time what a fresh
// one gives: nothing of a longer text before stays with a shorter one after it.
TEST(MTextLayout, LaidAgainItGivesWhatAFreshLayoutGives)
{
    const wchar_t* const contents[] = {
        L"many words that wrap within the width\\Pand a second paragraph\\P\\S1/2;",
        L"short",
        L"{\\H2x;two} lines\\Pof text",
        L"",
        L"one more that wraps again within the width",
    };
    CKvMTextLayout::Params params;
    params.height = 2.0;
    params.fontFile = L"romans.shx";
    params.width = 20.0;
    CKvMTextLayout again;
    for (const wchar_t* text : contents)
    {
        CKvMTextLayout fresh;
        fresh.Lay(text, params);
        again.Lay(text, params);
        ASSERT_EQ(again.Runs().size(), fresh.Runs().size());
        for (size_t i = 0; i < fresh.Runs().size(); ++i)
        {
            EXPECT_EQ(again.Runs()[i].text, fresh.Runs()[i].text);
            EXPECT_EQ(again.Runs()[i].origin, fresh.Runs()[i].origin);
        }
        EXPECT_EQ(again.Rules().size(), fresh.Rules().size());
    }
}
