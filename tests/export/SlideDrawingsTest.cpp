// Slides of drawings that no test wrote for itself: the sample plan and a drawing written
// by ezdxf with every entity kind, read back by sldtoppm.
#include "KvExport.h"
#include "KvExportSettings.h"

#include "ExportPageSetups.h"
#include "SlideImage.h"

#include "KvDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <set>

using namespace KvSlideTest;

namespace
{
using KvExportTest::fittedSheet;

// The layout of the drawing file as a slide at one pixel a millimetre.
QImage slideOf(const char* drawing, const wchar_t* layout, double width, double height,
               const QTemporaryDir& dir)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    db->LoadFile(drawing);
    const OdDbObjectId layoutId = db->findLayoutNamed(layout);
    EXPECT_FALSE(layoutId.isNull());
    db->setCurrentLayout(layoutId);
    const OdDbPlotSettingsPtr settings = fittedSheet(width, height);
    const QString path = dir.filePath("drawing.sld");
    CKvExportSettings job(layoutId, settings.get(), CKvString(path), false, nullptr);
    job.SetDPI(25.4, 25.4);
    EXPECT_TRUE(job.AimLayoutView());
    EXPECT_TRUE(CKvExport::Export(CKvExport::kSLD, job));
    QString messages;
    const QImage image = readSlide(path, &messages);
    EXPECT_FALSE(image.isNull()) << messages.toStdString();
    return image;
}

int countOf(const QImage& image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == color ? 1 : 0;
    return count;
}

std::set<QRgb> colorsOf(const QImage& image)
{
    std::set<QRgb> colors;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colors.insert(image.pixel(x, y) & 0xFFFFFF);
    return colors;
}

// How many pixels of column x (or row y) are lit.
int litInColumn(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += lit(image, x, y) ? 1 : 0;
    return count;
}
} // namespace

TEST(SlideDrawingsTest, TheSamplePlansModelShowsItsWallsGridAndText)
{
    QTemporaryDir dir;
    const QImage image = slideOf(KV_SAMPLE_PLAN, L"Model", 420, 297, dir);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(420, 297));
    // A plan of some hundred entities in several layer colours.
    EXPECT_GT(litCount(image), 5000);
    EXPECT_GE(colorsOf(image).size(), 5u);
    // Fitted inside the margins: nothing lit in them.
    for (int y = 0; y < 297; ++y)
    {
        ASSERT_FALSE(lit(image, 3, y)) << y;
        ASSERT_FALSE(lit(image, 416, y)) << y;
    }
}

TEST(SlideDrawingsTest, TheSamplePlansSheetShowsItsFrameOnTheMargins)
{
    QTemporaryDir dir;
    const QImage image = slideOf(KV_SAMPLE_PLAN, L"Plan", 420, 297, dir);
    ASSERT_FALSE(image.isNull());
    // The sheet's frame runs 10 mm inside the paper's edge, which the fitted extents put on
    // the 10 mm margins: two full columns of the frame.
    EXPECT_GT(litInColumn(image, 10) + litInColumn(image, 11), 250);
    EXPECT_GT(litInColumn(image, 409) + litInColumn(image, 410), 250);
    EXPECT_LT(litInColumn(image, 5), 5);
    // The viewport shows model space: the plan's walls and grid within the sheet.
    EXPECT_GT(litCount(image), 5000);
}

TEST(SlideDrawingsTest, TheEzdxfDrawingShowsFillsTrueColoursAndCurves)
{
    QTemporaryDir dir;
    const QImage image = slideOf(KV_TEST_DRAWINGS_DIR "/entity-kinds.dxf", L"Model", 420, 297, dir);
    ASSERT_FALSE(image.isNull());
    // The magenta solid and the red hatches are filled.
    EXPECT_GT(countOf(image, 0xFF00FF), 100);
    EXPECT_GT(countOf(image, 0xFF0000), 200);
    // The orange true-colour arc comes out in the closest standard colour, not as red.
    bool orange = false;
    for (QRgb color : colorsOf(image))
        orange =
            orange || (qRed(color) == 255 && qGreen(color) > 100 && qGreen(color) < 160 && qBlue(color) < 30);
    EXPECT_TRUE(orange);
    // The green circle (colour 3).
    EXPECT_GT(countOf(image, 0x00FF00), 20);
}
