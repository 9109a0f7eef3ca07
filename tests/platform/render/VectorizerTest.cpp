/*
 * Builds small drawings in memory, draws them into a recording context and compares the recorded
 * primitives with coordinates worked out by hand. Most cases go through drawModel, which returns
 * the primitives as a list; those that need an abort flag, a progressor or a context of their own
 * set up a SimpleDevice, call InitializeLayout and then draw. The primitives are sorted by kind
 * with ofKind and picked by index, so the order in which entities are appended to the drawing
 * matters. Expected positions rest on ten pixels to the drawing unit with y turned over, so (10,
 * 10) lands at (100, 400).
 */
#include "RenderFixtures.h"

#include "EdCancel.h"
#include "KvDevicePlotFlagSetter.h"

#include <cmath>

using namespace RenderTest;
using KvRenderTest::ofKind;
using KvRenderTest::Primitive;

// The window (0, 0)-(100, 50) on 1000 by 500 pixels: x = 10 X, y = 500 - 10 Y.
TEST(Vectorizer, FrameDiagonalAndCircleReachTheContextInDeviceCoordinates)
{
    Drawing d;
    OdDbPolylinePtr frame = OdDbPolyline::createObject();
    frame->addVertexAt(0, OdGePoint2d(0, 0));
    frame->addVertexAt(1, OdGePoint2d(100, 0));
    frame->addVertexAt(2, OdGePoint2d(100, 50));
    frame->addVertexAt(3, OdGePoint2d(0, 50));
    frame->setClosed(true);
    d.append(frame.get());
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 50, 0));
    d.circle(OdGePoint3d(50, 25, 0), 20);

    const std::vector<Primitive> out = drawModel(d);
    const auto lines = ofKind(out, Primitive::kPolyline);
    // Frame, diagonal and circle each give one polyline, in the order they were appended; the
    // indices 0, 1 and 2 below depend on that order.
    ASSERT_EQ(lines.size(), 3u);

    const std::vector<OdGePoint3d>& f = lines[0]->points;
    // A closed polyline of four vertices comes out as five points, the first repeated at the end,
    // so the context needs no separate closed flag.
    ASSERT_EQ(f.size(), 5u);
    expectPoint(f[0], 0, 500);
    expectPoint(f[1], 1000, 500);
    expectPoint(f[2], 1000, 0);
    expectPoint(f[3], 0, 0);
    expectPoint(f[4], 0, 500);

    ASSERT_EQ(lines[1]->points.size(), 2u);
    expectPoint(lines[1]->points[0], 0, 500);
    expectPoint(lines[1]->points[1], 1000, 0);

    const std::vector<OdGePoint3d>& c = lines[2]->points;
    // A loose floor: at 200 pixels radius the half-pixel tolerance already asks for about 45
    // segments. It also makes sure that front() and back() below have points to return.
    ASSERT_GT(c.size(), 16u);
    for (const OdGePoint3d& p : c)
        EXPECT_NEAR(std::hypot(p.x - 500, p.y - 250), 200.0, 1e-6);
    // The circle is closed in the same way as the frame, by repeating its first point.
    expectPoint(c.front(), c.back().x, c.back().y);
}

// Chords stay within half an output pixel of the curve, without wasting segments.
TEST(Vectorizer, CirclesAreTessellatedToHalfAnOutputPixel)
{
    // Radii are in output pixels and are divided by ten to give drawing units. The largest circle
    // reaches far beyond the 1000 by 500 output, and the bounds must hold there too.
    for (double radiusPx : {2.0, 20.0, 200.0, 5000.0})
    {
        SCOPED_TRACE(radiusPx);
        Drawing d;
        d.circle(OdGePoint3d(50, 25, 0), radiusPx / 10);
        const std::vector<Primitive> out = drawModel(d);
        const auto lines = ofKind(out, Primitive::kPolyline);
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<OdGePoint3d>& c = lines[0]->points;
        double worst = 0.0;
        for (size_t i = 0; i + 1 < c.size(); ++i)
        {
            // A chord is furthest from its arc at its midpoint, so the radius less the midpoint's
            // distance from the centre (500, 250) is the error of that segment.
            const OdGePoint3d mid((c[i].x + c[i + 1].x) / 2, (c[i].y + c[i + 1].y) / 2, 0);
            worst = std::max(worst, radiusPx - std::hypot(mid.x - 500, mid.y - 250));
        }
        EXPECT_LE(worst, 0.5 + 1e-9);
        // The fewest segments that keep to the tolerance, within a few.
        const double fewest = M_PI / std::acos(1 - 0.5 / radiusPx);
        // With n equal segments the error is r(1 - cos(pi/n)), which gives the formula above. For
        // a radius of 2 pixels it yields 4.35, so five segments are needed and six are the most
        // allowed. The point count is one more than the segment count because the first point is
        // repeated.
        EXPECT_LE(double(c.size() - 1), fewest + 2);
    }
}

TEST(Vectorizer, ObjectsBelowAPixelBecomePoints)
{
    Drawing d;
    // A radius of 0.01 is 0.1 pixel, so the whole circle is 0.2 pixel across. It must not vanish:
    // one point at its centre stands for it.
    d.circle(OdGePoint3d(10, 10, 0), 0.01);
    const std::vector<Primitive> out = drawModel(d);
    const auto lines = ofKind(out, Primitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 1u);
    expectPoint(lines[0]->points[0], 100, 400);
}

// Which layers show: off and frozen never, not plottable only while a plot is generated.
TEST(Vectorizer, LayerVisibilityAndPlottability)
{
    struct Case
    {
        const char* name;
        // The first three flags describe the layer, the last the kind of drawing. The two "no
        // plot" rows differ in plotting alone, which shows that a layer that is not plottable
        // still appears on screen.
        bool off, frozen, plottable, plotting;
        bool shown;
    } cases[] = {
        {"on", false, false, true, true, true},
        {"off", true, false, true, false, false},
        {"frozen", false, true, true, false, false},
        {"no plot, plotting", false, false, false, true, false},
        {"no plot, on screen", false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing d;
        const OdDbObjectId layer = d.addLayer("L", 3, c.off, c.frozen, c.plottable);
        // The null block id puts the line in model space; the layer id after it is what ties the
        // line to the case.
        d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0), OdDbObjectId(), layer);
        EXPECT_EQ(ofKind(drawModel(d, 1000, 500, c.plotting), Primitive::kPolyline).size(),
                  c.shown ? 1u : 0u);
    }
}

// Inside a block reference, ByBlock takes the reference's colour and layer "0" its layer;
// the block is placed by the reference's position, scale and rotation.
TEST(Vectorizer, BlockReferencePassesItsTraitsAndTransform)
{
    Drawing d;
    const OdDbObjectId refLayer = d.addLayer("Doors", 3);
    const OdDbObjectId other = d.addLayer("Other", 5);
    const OdDbObjectId block = d.addBlock("B");
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), block, OdDbObjectId(),
           OdCmColor(OdCmEntityColor::kByBlock));
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), block); // layer "0", ByLayer
    // This line has a layer of its own, so nothing of the reference's colour or layer may reach
    // it.
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), block, other);
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(block);
    ref->setPosition(OdGePoint3d(50, 25, 0));
    ref->setScaleFactors(OdGeScale3d(10, 10, 1));
    ref->setRotation(M_PI / 2);
    // The reference's own colour 1 differs from the 3 of its layer, so the checks below can tell a
    // ByBlock colour from one taken through the layer.
    ref->setColor(OdCmColor::fromIndex(1));
    d.append(ref.get(), OdDbObjectId(), refLayer);

    const std::vector<Primitive> out = drawModel(d);
    const auto lines = ofKind(out, Primitive::kPolyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->color.colorIndex(), 1);
    // ByLayer on layer "0" resolves to the layer of the reference, Doors with 3, and not to the
    // reference's own colour 1.
    EXPECT_EQ(lines[1]->color.colorIndex(), 3);
    EXPECT_EQ(lines[2]->color.colorIndex(), 5);
    // (1, 0) in the block: turned a quarter, ten times larger, at (50, 25) -> (50, 35).
    expectPoint(lines[0]->points[0], 500, 250);
    // World (50, 35) gives x = 500 and y = 500 - 350 = 150.
    expectPoint(lines[0]->points[1], 500, 150);
    // (0, 1) -> (40, 25).
    expectPoint(lines[1]->points[1], 400, 250);
}

TEST(Vectorizer, OffLayerOfAReferenceHidesOnlyWhatTakesItsLayer)
{
    Drawing d;
    // The third argument switches the layer off.
    const OdDbObjectId hidden = d.addLayer("Hidden", 3, true);
    const OdDbObjectId shown = d.addLayer("Shown", 4);
    const OdDbObjectId block = d.addBlock("B");
    // Without a layer given, this line lies on layer "0" and so takes the reference's layer, which
    // is off.
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), block);
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), block, shown);
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(block);
    d.append(ref.get(), OdDbObjectId(), hidden);
    const std::vector<Primitive> out = drawModel(d);
    const auto lines = ofKind(out, Primitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    // Colour 4 proves that the line left over is the one on Shown: a reference on an off layer is
    // still entered, since its contents may lie on visible layers.
    EXPECT_EQ(lines[0]->color.colorIndex(), 4);
}

TEST(Vectorizer, NestedReferenceToItselfEnds)
{
    Drawing d;
    const OdDbObjectId block = d.addBlock("Loop");
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), block);
    OdDbBlockReferencePtr inner = OdDbBlockReference::createObject();
    inner->setBlockTableRecord(block);
    // The block now contains a reference to itself, so expanding references without a check for
    // blocks already being drawn would never end.
    d.append(inner.get(), block);
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(block);
    d.append(ref.get());
    const std::vector<Primitive> out = drawModel(d);
    // The block cannot hold itself: its own line is drawn, the reference inside it is not.
    EXPECT_EQ(ofKind(out, Primitive::kPolyline).size(), 1u);
}

TEST(Vectorizer, SolidsTracesAndSolidHatchesAreFilled)
{
    Drawing d;
    OdDbSolidPtr solid = OdDbSolid::createObject();
    solid->setPointAt(0, OdGePoint3d(0, 0, 0));
    solid->setPointAt(1, OdGePoint3d(10, 0, 0));
    solid->setPointAt(2, OdGePoint3d(0, 10, 0));
    // The corners are given row by row, (0, 0), (10, 0), (0, 10), (10, 10); joined in that order
    // they would cross like a bow tie.
    solid->setPointAt(3, OdGePoint3d(10, 10, 0));
    d.append(solid.get());
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    OdGePoint2dArray square;
    square.push_back(OdGePoint2d(20, 20));
    square.push_back(OdGePoint2d(30, 20));
    square.push_back(OdGePoint2d(30, 30));
    square.push_back(OdGePoint2d(20, 30));
    hatch->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
    d.append(hatch.get());

    const std::vector<Primitive> out = drawModel(d);
    const auto polygons = ofKind(out, Primitive::kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The zig-zag order 1, 2, 4, 3 makes the outline.
    ASSERT_EQ(polygons[0]->points.size(), 4u);
    // The third outline point is the fourth corner (10, 10), and the last is the third corner (0,
    // 10): the two have changed places.
    expectPoint(polygons[0]->points[2], 100, 400);
    expectPoint(polygons[0]->points[3], 0, 400);
    const auto shells = ofKind(out, Primitive::kShell);
    ASSERT_EQ(shells.size(), 1u);
    // The hatch loop arrives as a shell with its four corners, without the repeated closing point
    // that polylines have.
    EXPECT_EQ(shells[0]->points.size(), 4u);
}

// A face is a surface: the wireframe plot draws its visible edges only, never a fill.
TEST(Vectorizer, FacesDrawTheirVisibleEdgesWithoutAFill)
{
    Drawing d;
    OdDbFacePtr face = OdDbFace::createObject();
    face->setVertexAt(0, OdGePoint3d(0, 0, 0));
    face->setVertexAt(1, OdGePoint3d(10, 0, 0));
    face->setVertexAt(2, OdGePoint3d(10, 10, 0));
    face->setVertexAt(3, OdGePoint3d(0, 10, 0));
    // Edge 3 runs from the last vertex back to the first, here the left side from (0, 10) to (0,
    // 0).
    face->makeEdgeInvisibleAt(3);
    d.append(face.get());

    const std::vector<Primitive> out = drawModel(d);
    EXPECT_TRUE(ofKind(out, Primitive::kPolygon).empty());
    EXPECT_TRUE(ofKind(out, Primitive::kShell).empty());
    EXPECT_EQ(ofKind(out, Primitive::kPolyline).size(), 3u);
}

TEST(Vectorizer, TextIsHandedOverAsTextAtItsPlace)
{
    Drawing d;
    OdDbTextPtr text = OdDbText::createObject();
    text->setPosition(OdGePoint3d(10, 10, 0));
    text->setHeight(5);
    text->setTextString(OD_T("AB"));
    d.append(text.get());
    const std::vector<Primitive> out = drawModel(d);
    const auto runs = ofKind(out, Primitive::kText);
    // A run carries two points, the start of its baseline and the end of it. TextAdvance is
    // measured for a height of one, so the width below is multiplied by the height 5 and by ten
    // pixels per unit.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->text, L"AB");
    expectPoint(runs[0]->points[0], 100, 400);
    // As wide as the style's font makes the two characters, along x.
    expectPoint(runs[0]->points[1], 100 + CKvGsMetafileContext::TextAdvance(OD_T("AB")) * 5 * 10, 400);
}

TEST(Vectorizer, AbortFlagCancelsBetweenEntities)
{
    Drawing d;
    for (int i = 0; i < 10; ++i)
        d.line(OdGePoint3d(i, 0, 0), OdGePoint3d(i, 10, 0));
    KvRenderTest::SimpleDevice device;
    ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
    volatile bool abort = true;
    // The setter is given the address of the flag, not its value, so a later change to abort is
    // seen by the next draw. Both must outlive the draw calls.
    CKvDevicePlotFlagSetter setter(&device, true, &abort);
    EXPECT_THROW(device.draw(1000, 500), OdEdCancel);
    // The flag is looked at before the first entity, so a flag already raised leaves nothing
    // recorded.
    EXPECT_TRUE(device.primitives.empty());
    // The same device is used again after the cancelled draw and must deliver all ten lines, so
    // cancelling may leave no half-finished state behind.
    abort = false;
    EXPECT_NO_THROW(device.draw(1000, 500));
    EXPECT_EQ(device.primitives.size(), 10u);
}

TEST(Vectorizer, CancelledProgressorCancels)
{
    Drawing d;
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
    KvRenderTest::SimpleDevice device;
    KvRenderTest::TestProgressor progressor;
    progressor.cancelled = true;
    device.SetProgressor(&progressor);
    ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
    // Cancelling through the progressor raises the same exception as the abort flag, so a caller
    // has one type to catch.
    EXPECT_THROW(device.draw(1000, 500), OdEdCancel);
}

// A polyline with widths is drawn as bands: a segment from width 2 to width 0 ends in a point.
TEST(Vectorizer, WidePolylinesAreFilledBands)
{
    Drawing d;
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    // After the point come the bulge 0, the start width 2 and the end width 0.
    pl->addVertexAt(0, OdGePoint2d(10, 10), 0.0, 2.0, 0.0);
    pl->addVertexAt(1, OdGePoint2d(30, 10));
    d.append(pl.get());
    const std::vector<Primitive> out = drawModel(d);
    const auto bands = ofKind(out, Primitive::kPolygon);
    ASSERT_EQ(bands.size(), 1u);
    // Half the start width is one unit or ten pixels, so the start edge spans y from 390 to 410
    // around 400. The end width of zero puts points 1 and 2 on the same spot, yet the band keeps
    // its four points.
    expectPoint(bands[0]->points[0], 100, 390);
    expectPoint(bands[0]->points[1], 300, 400);
    expectPoint(bands[0]->points[2], 300, 400);
    expectPoint(bands[0]->points[3], 100, 410);
}

// The style gives the height of text that has none, and tells line fonts from outline fonts.
TEST(Vectorizer, TextStylesGiveFixedHeightsAndFonts)
{
    Drawing d;
    d.addTextStyle("Fixed", "romans.shx", 4.0);
    d.addTextStyle("Arial", "arial.ttf");
    for (const char* style : {"Fixed", "Arial"})
    {
        OdDbTextPtr text = OdDbText::createObject();
        text->setPosition(OdGePoint3d(10, 10, 0));
        text->setTextString(OD_T("A"));
        // Height 0 makes the text fall back on the 4.0 of the style "Fixed"; "Arial" has no fixed
        // height, so its text brings its own 2.0.
        text->setHeight(style[0] == 'F' ? 0.0 : 2.0);
        text->setTextStyleName(OdString(style));
        d.append(text.get());
    }
    const std::vector<Primitive> out = drawModel(d);
    const auto runs = ofKind(out, Primitive::kText);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0]->lineFont);
    EXPECT_NEAR(runs[0]->points[1].x - runs[0]->points[0].x,
                CKvGsMetafileContext::TextAdvance(OD_T("A"), OD_T("romans.shx"), true) * 4.0 * 10, 1e-9);
    EXPECT_FALSE(runs[1]->lineFont);
    EXPECT_NEAR(runs[1]->points[1].x - runs[1]->points[0].x,
                CKvGsMetafileContext::TextAdvance(OD_T("A"), OD_T("arial.ttf"), false) * 2.0 * 10, 1e-9);
}

// Paragraph text breaks at "\P" and wraps at spaces to its box's width, line under line.
TEST(Vectorizer, ParagraphTextBreaksAndWraps)
{
    Drawing d;
    OdDbMTextPtr mt = OdDbMText::createObject();
    mt->setLocation(OdGePoint3d(10, 40, 0));
    mt->setTextHeight(3);
    // This is 22.5 units. "ONE TWO" takes seven characters and fits, while adding " THREE" would
    // make thirteen, so the line breaks before that word.
    mt->setWidth(3 * 5.0 / 6 * 9); // room for nine characters
    mt->setContents(OD_T("ONE TWO THREE\\PFOUR"));
    d.append(mt.get());
    const std::vector<Primitive> out = drawModel(d);
    const auto runs = ofKind(out, Primitive::kText);
    ASSERT_EQ(runs.size(), 3u);
    // The space at which the line wraps belongs to neither run.
    EXPECT_EQ(runs[0]->text, L"ONE TWO");
    EXPECT_EQ(runs[1]->text, L"THREE");
    EXPECT_EQ(runs[2]->text, L"FOUR");
    // Top left at (10, 40): the first baseline one height down, then 5/3 heights apart.
    expectPoint(runs[0]->points[0], 100, 500 - 370);
    // Line spacing is 5/3 of the height 3, five units or 50 pixels, so the baselines lie at y =
    // 130, 180 and 230.
    expectPoint(runs[1]->points[0], 100, 500 - 370 + 50);
    expectPoint(runs[2]->points[0], 100, 500 - 370 + 100);
}

// Palettes: the standard colours, and true colours brought to the nearest index.
TEST(Vectorizer, PalettesAndNearestIndices)
{
    const ODCOLORREF* dark = odcmAcadPalette(ODRGB(0, 0, 0));
    const ODCOLORREF* light = odcmAcadPalette(ODRGB(255, 255, 255));
    EXPECT_EQ(dark[1], ODRGB(255, 0, 0));
    EXPECT_EQ(dark[5], ODRGB(0, 0, 255));
    EXPECT_EQ(dark[7], ODRGB(255, 255, 255));
    // Index 7 depends on the background passed in: white on black, black on white.
    EXPECT_EQ(light[7], ODRGB(0, 0, 0));
    EXPECT_EQ(dark[10], ODRGB(255, 0, 0));
    EXPECT_EQ(dark[255], ODRGB(255, 255, 255));
    // Indices 1 and 10 hold the same red and are equally near, so the lower index has to win the
    // tie.
    EXPECT_EQ(odcmNearestColorIndex(ODRGB(250, 5, 5), dark), 1);
    EXPECT_EQ(odcmNearestColorIndex(ODRGB(0, 0, 250), dark), 5);

    Drawing d;
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdDbObjectId(), OdDbObjectId(),
           OdCmColor(255, 128, 0));
    KvRenderTest::SimpleDevice device;
    int index = 0;
    struct IndexContext : KvRenderTest::RecordingContext
    {
        // Points at the test's local variable, so the last index reported can be read after
        // drawing without reaching into the context.
        int* index;
        void OnTraitsModified() override { *index = GetEffectiveColorIndex(); }
    };
    device.contextFactory = [&index]()
    {
        IndexContext* c = new IndexContext;
        c->index = &index;
        return c;
    };
    ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
    device.draw(100, 50);
    // Compares colours and not indices, because different indices can share one colour, as 1 and
    // 10 do.
    EXPECT_EQ(dark[index], dark[30]); // orange
}

// Linetypes: the pattern 10 on, 5 off along a line of 100 gives seven dashes; by layer, by
// the entity and by block alike; a dot pattern gives points; the sheet of a pattern
// finer than the output shows a continuous line.
TEST(Vectorizer, LinetypesDashCurves)
{
    struct Case
    {
        const char* name;
        const char* entityLinetype;
        bool onLayer;
        bool inBlock;
        double linetypeScale;
        // The number of polylines expected. At scale 1 the pattern repeats every 15 units, so
        // dashes start at 0, 15 and so on to 90: seven. At scale 2 it repeats every 30 and gives
        // 0-20, 30-50, 60-80 and 90-100: four. At scale 0.001 a repeat is 0.15 pixel, too fine to
        // show, and the line stays whole.
        size_t pieces;
    } cases[] = {
        {"by layer", "ByLayer", true, false, 1.0, 7},      {"own", "Dash", false, false, 1.0, 7},
        {"scaled", "Dash", false, false, 2.0, 4},          {"by block", "ByBlock", false, true, 1.0, 7},
        {"continuous", "Continuous", true, false, 1.0, 1}, {"too fine", "Dash", false, false, 0.001, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drawing d;
        // Positive lengths are dashes, negative ones gaps, and zero, as used further down, is a
        // dot.
        d.addLinetype("Dash", {10, -5});
        const OdDbObjectId layer = d.addLayer("L", 7);
        // The layer has the dashes in all cases, but the line is put on it only where onLayer is
        // set. The "continuous" case does so to show that the entity's own linetype wins over the
        // layer's.
        OdDbLayerTableRecord::cast(layer.openObject(OdDb::kForWrite))->setLinetypeName(OD_T("Dash"));
        const OdDbObjectId block = d.addBlock("B");
        const OdDbObjectId line =
            d.line(OdGePoint3d(0, 10, 0), OdGePoint3d(100, 10, 0), c.inBlock ? block : OdDbObjectId(),
                   c.onLayer ? layer : OdDbObjectId());
        {
            // The braces release the entity opened for writing before the drawing is read.
            OdDbEntityPtr e = OdDbEntity::cast(line.openObject(OdDb::kForWrite));
            e->setLinetype(OdString(c.entityLinetype));
            e->setLinetypeScale(c.linetypeScale);
        }
        if (c.inBlock)
        {
            OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
            ref->setBlockTableRecord(block);
            ref->setLinetype(OD_T("Dash"));
            d.append(ref.get());
        }
        const std::vector<Primitive> out = drawModel(d);
        const auto lines = ofKind(out, Primitive::kPolyline);
        ASSERT_EQ(lines.size(), c.pieces);
        if (c.pieces == 7)
        {
            // The second dash runs from 15 to 25 units, 150 to 250 pixels. The seventh starts at
            // 90 and ends exactly with the line at 1000.
            expectPoint(lines[1]->points.front(), 150, 400);
            expectPoint(lines[1]->points.back(), 250, 400);
            expectPoint(lines[6]->points.back(), 1000, 400);
        }
    }
    Drawing d;
    d.addLinetype("Dots", {0, -10});
    const OdDbObjectId line = d.line(OdGePoint3d(0, 10, 0), OdGePoint3d(100, 10, 0));
    OdDbEntity::cast(line.openObject(OdDb::kForWrite))->setLinetype(OD_T("Dots"));
    const std::vector<Primitive> out = drawModel(d);
    const auto dots = ofKind(out, Primitive::kPolyline);
    // Dots ten units apart on a line of 100 fall on 0, 10 and so on to 100. Both ends count, which
    // makes eleven and not ten.
    ASSERT_EQ(dots.size(), 11u);
    for (const Primitive* p : dots)
        EXPECT_EQ(p->points.size(), 1u);
}
