#include "RenderFixtures.h"

#include "KvBitmapDeviceRender.h"

#include <QImage>

#include <algorithm>

using namespace RenderTest;

namespace
{
typedef CKvGDIBitmapDeviceT<KvRenderTest::SimpleDeviceT<CKvBitmapDevice>> GDIDevice;

struct TestGDIDevice : GDIDevice
{
};

// The model layout painted on a white 1000 by 500 image (black pens).
QImage paint(Drawing& d, double pixelsPerMM = -1.0)
{
    TestGDIDevice device;
    device.SetPalette(odcmAcadLightPalette());
    device.SetBackground(ODRGB(255, 255, 255));
    device.SetPixelPerMM(pixelsPerMM);
    EXPECT_TRUE(device.InitializeLayout(d.modelLayout()));
    device.draw(1000, 500);
    const QImage* image = device.GetImage();
    return image ? image->copy() : QImage();
}

// The darkest of the pixel and its neighbours: antialiased thin lines share their ink.
bool dark(const QImage& image, int x, int y)
{
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            darkest = std::min(darkest, qGray(image.pixel(x + dx, y + dy)));
    return darkest < 160;
}
} // namespace

TEST(GDIContext, PaintsLinesCirclesAndFillsInDevicePixels)
{
    Drawing d;
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 50, 0));
    d.circle(OdGePoint3d(50, 25, 0), 20);
    OdDbSolidPtr solid = OdDbSolid::createObject();
    solid->setPointAt(0, OdGePoint3d(80, 5, 0));
    solid->setPointAt(1, OdGePoint3d(90, 5, 0));
    solid->setPointAt(2, OdGePoint3d(80, 10, 0));
    solid->setPointAt(3, OdGePoint3d(90, 10, 0));
    d.append(solid.get());
    const QImage image = paint(d);
    ASSERT_EQ(image.size(), QSize(1000, 500));
    EXPECT_TRUE(dark(image, 500, 250)); // the diagonal's middle
    EXPECT_TRUE(dark(image, 100, 450)); // on the diagonal
    EXPECT_TRUE(dark(image, 700, 250)); // the circle's right
    EXPECT_TRUE(dark(image, 500, 50));  // the circle's top
    EXPECT_TRUE(dark(image, 850, 425)); // inside the solid
    EXPECT_FALSE(dark(image, 250, 100));
    EXPECT_FALSE(dark(image, 600, 250)); // inside the circle
}

// With lineweights printed a 1 mm line at 10 pixels per mm is 10 pixels wide; without, it
// is the thinnest pen.
TEST(GDIContext, PensTakeLineweightsWhenTheLayoutPrintsThem)
{
    for (bool print : {false, true})
    {
        SCOPED_TRACE(print);
        Drawing d;
        OdDbLayout::cast(d.modelLayout().openObject(OdDb::kForWrite))->setPrintLineweights(print);
        const OdDbObjectId id = d.line(OdGePoint3d(0, 25, 0), OdGePoint3d(100, 25, 0));
        OdDbEntity::cast(id.openObject(OdDb::kForWrite))->setLineWeight(OdDb::kLnWt100);
        const QImage image = paint(d, 10.0);
        EXPECT_TRUE(dark(image, 500, 250));
        EXPECT_EQ(dark(image, 500, 247), print);
        EXPECT_EQ(dark(image, 500, 253), print);
        EXPECT_FALSE(dark(image, 500, 240));
    }
}

TEST(GDIContext, TextIsPaintedAsTextOrOutlines)
{
    for (bool asText : {true, false})
    {
        SCOPED_TRACE(asText);
        Drawing d;
        d.addTextStyle("Outline", "DejaVuSans.ttf");
        OdDbTextPtr text = OdDbText::createObject();
        text->setPosition(OdGePoint3d(10, 10, 0));
        text->setHeight(10);
        text->setTextString(OD_T("HHHH"));
        text->setTextStyleName(OD_T("Outline"));
        d.append(text.get());
        TestGDIDevice device;
        device.SetPalette(odcmAcadLightPalette());
        device.SetBackground(ODRGB(255, 255, 255));
        device.contextFactory = [&device, asText]()
        {
            CKvGDIContext* c = static_cast<CKvGDIContext*>(device.CreateGDIContext());
            c->SetUseTTFOutput(asText);
            return c;
        };
        ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
        device.draw(1000, 500);
        ASSERT_NE(device.GetImage(), nullptr);
        const QImage image = device.GetImage()->copy();
        // The letters stand on the baseline y = 400, a capital's height (100) high.
        int darkAbove = 0, darkBelow = 0;
        for (int x = 100; x < 400; ++x)
        {
            darkAbove += dark(image, x, 350) ? 1 : 0;
            darkBelow += dark(image, x, 420) ? 1 : 0;
        }
        EXPECT_GT(darkAbove, 20);
        EXPECT_EQ(darkBelow, 0);
    }
}

// A painter handed to the device before the update is painted on and left open.
TEST(GDIContext, DevicePaintsOnAPainterItWasGiven)
{
    Drawing d;
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 50, 0));
    QImage target(1000, 500, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    TestGDIDevice device;
    device.SetPalette(odcmAcadLightPalette());
    device.SetPainter(&painter);
    ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
    device.draw(1000, 500);
    EXPECT_EQ(device.GetPainter(), &painter);
    EXPECT_TRUE(painter.isActive());
    EXPECT_EQ(device.GetImage(), nullptr);
    painter.end();
    EXPECT_TRUE(dark(target, 500, 250));
}

// On a sheet, the model is painted only inside its window (500, 850)-(1500, 1350).
TEST(GDIContext, ModelIsClippedToItsWindowOnTheSheet)
{
    PaperDrawing d;
    d.line(OdGePoint3d(-100, 25, 0), OdGePoint3d(200, 25, 0)); // crosses the window
    TestGDIDevice device;
    device.SetPalette(odcmAcadLightPalette());
    device.SetBackground(ODRGB(255, 255, 255));
    ASSERT_TRUE(device.InitializeLayout(d.layout));
    device.draw(2970, 2100);
    ASSERT_NE(device.GetImage(), nullptr);
    const QImage image = device.GetImage()->copy();
    EXPECT_TRUE(dark(image, 1000, 1100));
    EXPECT_TRUE(dark(image, 505, 1100));
    EXPECT_FALSE(dark(image, 400, 1100));
    EXPECT_FALSE(dark(image, 1600, 1100));
}
