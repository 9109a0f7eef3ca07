// What a plot promises, measured on the pages of every road (PageRoads.h): scales, the
// place of paper-space (0, 0), viewport clipping and frozen layers, non-plotting layers,
// lineweights, rotation, and that every road draws the page that the PDF export draws.
//
// The reference sheet (make-pages.py) is an A3 layout with 10 mm margins: layout (0, 0) is
// the printable area's corner, paper (10, 10) from the sheet's lower left corner. Below,
// positions are sheet millimetres (x right, y up).
#include "PageRoads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace KvPagesTest;

namespace
{
const double kSheetWidth = 420.0, kSheetHeight = 297.0;

// Lengths of hairline drawings agree with the drawing within half a millimetre and a
// pixel and a half (line width, anti-aliasing).
double lengthTolerance(const PageImage& page)
{
    return 0.5 + 1.5 * page.pixelMm();
}

// Part of a page's ink cells (2 mm) that another page lacks, within one cell either way.
double missingInk(const PageImage& from, const PageImage& in)
{
    const double cell = 2.0;
    const auto a = from.inkCells(cell), b = in.inkCells(cell);
    int inked = 0, missing = 0;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t r = 0; r < a[c].size(); ++r)
        {
            if (!a[c][r])
                continue;
            ++inked;
            bool found = false;
            for (int dc = -1; dc <= 1 && !found; ++dc)
                for (int dr = -1; dr <= 1 && !found; ++dr)
                {
                    const int cc = int(c) + dc, rr = int(r) + dr;
                    found = cc >= 0 && rr >= 0 && cc < int(b.size()) && rr < int(b[cc].size()) && b[cc][rr];
                }
            missing += found ? 0 : 1;
        }
    return inked ? double(missing) / inked : 0.0;
}

class PageRoadsTest : public ::testing::TestWithParam<Road>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString problem = makeReferenceSheets(m_folder.path());
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    PageImage plot(const Road& road, const QString& drawing, const QString& layout = "Sheet")
    {
        QString why;
        const QString path = drawing.contains('/') ? drawing : m_folder.filePath(drawing);
        PageImage page = plotAndRead(road, path, layout, m_folder.path(), kSheetWidth, kSheetHeight, &why);
        EXPECT_FALSE(page.isNull()) << road.name << ": " << why.toStdString();
        return page;
    }

    // Leaves the picture of a reference page for reviewers.
    void keep(const Road& road, const PageImage& page, const QString& name)
    {
        if (!road.keepPicture || page.isNull())
            return;
        QDir().mkpath(KV_PAGES_ARTIFACTS);
        page.image().save(QDir(KV_PAGES_ARTIFACTS).filePath(name + "-" + road.name + ".png"));
    }

    QTemporaryDir m_folder;
};

// A square of 100 drawing units at 1:1, 1:2 and 1:50, each where its viewport puts it: the
// 1:1 square's corner 10 mm inside the printable area, which starts 10 mm from the sheet's
// edges (the layout's limits start at (-10, -10)); the cross at paper-space (0, 0) sits on
// the printable area's corner.
TEST_P(PageRoadsTest, ViewportScalesAndThePlotOrigin)
{
    const Road& road = GetParam();
    const PageImage page = plot(road, "sheet.dxf");
    ASSERT_FALSE(page.isNull());
    keep(road, page, "sheet");
    const double tol = lengthTolerance(page);
    struct Square
    {
        const char* what;
        QRectF window;
        QRectF expected;
    };
    const Square squares[] = {
        {"1:1, 100 mm", QRectF(12, 12, 116, 116), QRectF(20, 20, 100, 100)},
        {"1:2, 50 mm", QRectF(152, 12, 116, 116), QRectF(185, 45, 50, 50)},
        {"1:50, 5000 units as 100 mm", QRectF(282, 12, 116, 116), QRectF(290, 20, 100, 100)},
    };
    for (const Square& s : squares)
    {
        SCOPED_TRACE(s.what);
        const QRectF box = page.inkBox(s.window);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(box.width(), s.expected.width(), tol);
        EXPECT_NEAR(box.height(), s.expected.height(), tol);
        EXPECT_NEAR(box.left(), s.expected.left(), tol);
        EXPECT_NEAR(box.top(), s.expected.top(), tol); // the lower edge (y up)
    }
    EXPECT_GT(page.inkCount(QRectF(13, 9.5, 4, 1)), 0) << "the cross at paper-space (0, 0)";
    EXPECT_GT(page.inkCount(QRectF(9.5, 13, 1, 4)), 0) << "the cross at paper-space (0, 0)";
}

// Nothing outside a viewport's clip is drawn: the 2:1 viewport is clipped by a circle of
// radius 50 mm, so its diagonals stop there and leave the rectangle's corners empty; the
// layer frozen in the 1:2 viewport (a circle of radius 15 mm on paper) is not drawn there,
// while the 1:1 viewport shows it (radius 30 mm).
TEST_P(PageRoadsTest, ViewportClipsAndLayersFrozenInAViewport)
{
    const Road& road = GetParam();
    const PageImage page = plot(road, "sheet.dxf");
    ASSERT_FALSE(page.isNull());
    const double r = 1.0; // half the side of a probe, millimetres
    auto probe = [&](double x, double y) { return page.inkCount(QRectF(x - r, y - r, 2 * r, 2 * r)); };
    const double cx = 340.0, cy = 210.0;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
        {
            const double inside = 30.0 / std::sqrt(2.0), outside = 56.0 / std::sqrt(2.0);
            EXPECT_GT(probe(cx + sx * inside, cy + sy * inside), 0) << "a diagonal inside the clip circle";
            EXPECT_EQ(probe(cx + sx * outside, cy + sy * outside), 0) << "a diagonal outside the clip circle";
        }
    for (const auto& offset : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
    {
        EXPECT_EQ(probe(210 + 15 * offset.x(), 70 + 15 * offset.y()), 0) << "the layer frozen in the 1:2 viewport";
        EXPECT_GT(probe(70 + 30 * offset.x(), 70 + 30 * offset.y()), 0) << "the same layer in the 1:1 viewport";
    }
}

// Non-plotting layers leave no ink where a road prints: the solid on layer NOPLOT and the
// viewport frames (their layer does not plot), on the reference sheet and on the sample
// plan's sheet.
TEST_P(PageRoadsTest, NonPlottingLayersLeaveNoInk)
{
    const Road& road = GetParam();
    if (!road.leavesNonPlottingOut)
        GTEST_SKIP() << road.name << " shows what the layout shows, non-plotting layers too";
    const PageImage page = plot(road, "sheet.dxf");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.inkCount(QRectF(162, 162, 86, 46)), 0) << "the solid on the non-plotting layer";
    EXPECT_EQ(page.inkCount(QRectF(30, 129, 80, 2)), 0) << "the frame of the 1:1 viewport";
    const PageImage plan = plot(road, KV_SAMPLE_PLAN, "Plan");
    ASSERT_FALSE(plan.isNull());
    keep(road, plan, "plan");
    EXPECT_EQ(plan.inkCount(QRectF(14.4, 100, 1.2, 100)), 0) << "the sample plan's viewport frame";
}

// A 2.00 mm lineweight is 2.00 mm wide, within one pixel; on a plot, colour 7 prints black
// on white paper.
TEST_P(PageRoadsTest, LineweightsAndPlotColours)
{
    const Road& road = GetParam();
    const PageImage page = plot(road, "sheet.dxf");
    ASSERT_FALSE(page.isNull());
    if (road.drawsLineweights)
    {
        EXPECT_NEAR(page.lineWidthAt(80, QRectF(0, 250, 0, 20)), 2.0, page.pixelMm());
    }
    if (road.whitePaper)
    {
        EXPECT_EQ(page.paper(), QColor(Qt::white));
        EXPECT_LT(page.darkest(QRectF(60, 258, 40, 4)).lightness(), 40) << "colour 7 on paper";
        // A hairline, read at a coarser resolution than it was drawn, covers part of its
        // pixels: grey, where colour 7 drawn white would leave no ink at all.
        const QColor hairline = page.darkest(QRectF(19, 40, 2, 60));
        EXPECT_LT(hairline.lightness(), 200) << "colour 7 in a viewport";
        EXPECT_LT(hairline.hslSaturation(), 40) << "colour 7 in a viewport";
    }
}

// A plot turned by 180 degrees is the page upside down: the 1:1 square moves to the
// opposite corner, the line at the top to the bottom. Turned by 90 degrees, the sheet is
// upright.
TEST_P(PageRoadsTest, RotatedPlots)
{
    const Road& road = GetParam();
    const PageImage turned = plot(road, "sheet-turned.dxf");
    ASSERT_FALSE(turned.isNull());
    EXPECT_GT(turned.image().height(), turned.image().width());
    if (!road.turnsUpsideDown)
        GTEST_SKIP() << road.name << " draws the layout upright";
    const PageImage upsideDown = plot(road, "sheet-upside-down.dxf");
    ASSERT_FALSE(upsideDown.isNull());
    const double tol = lengthTolerance(upsideDown);
    const QRectF box = upsideDown.inkBox(QRectF(292, 169, 116, 116));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.left(), 300, tol);
    EXPECT_NEAR(box.top(), 177, tol);
    EXPECT_NEAR(box.width(), 100, tol);
    EXPECT_GT(upsideDown.inkCount(QRectF(330, 36, 20, 2)), 0) << "the line, turned";
    EXPECT_EQ(upsideDown.inkCount(QRectF(70, 259, 20, 2)), 0) << "nothing left where the line was";
}

// Every road draws the page that the PDF export draws for the same page setup: at most 5 %
// of either page's ink (in cells of 2 mm, one cell of slack) is missing from the other.
// The slide also shows the non-plotting layers, so only the PDF page's ink is looked for
// there. The model's page setup, as ezdxf writes it, plots "the layout": kvplot plots its
// extents fitted, and that copy must reach the PDF export as it reaches every other road.
TEST_P(PageRoadsTest, AgreesWithThePdfExport)
{
    const Road& road = GetParam();
    if (road.name == pdfExport().name)
        GTEST_SKIP() << "the reference itself";
    for (const auto& drawing : {std::make_pair(QString("sheet.dxf"), QString("Sheet")),
                                std::make_pair(QString("sheet.dxf"), QString("Model")),
                                std::make_pair(QString(KV_SAMPLE_PLAN), QString("Plan"))})
    {
        SCOPED_TRACE((drawing.first + " " + drawing.second).toStdString());
        const PageImage reference = plot(pdfExport(), drawing.first, drawing.second);
        const PageImage page = plot(road, drawing.first, drawing.second);
        ASSERT_FALSE(reference.isNull());
        ASSERT_FALSE(page.isNull());
        EXPECT_LE(missingInk(reference, page), 0.05) << "ink of the PDF page that " << road.name << " lacks";
        if (road.leavesNonPlottingOut)
        {
            EXPECT_LE(missingInk(page, reference), 0.05) << "ink of " << road.name << " that the PDF page lacks";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PageRoadsTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });
} // namespace
