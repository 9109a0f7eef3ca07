// Rendered previews composed into the sheet: the page of a live preview, the scaled image,
// the sheet on its grey surround, the placeholder, and papers of no width or height.

#include "PrintDialogFixture.h"

#include "KvDatabase.h"

#include <QPainter>

namespace
{
const QRgb white = qRgb(255, 255, 255);
const QRgb blue = qRgb(0, 0, 255);

QImage solid(int width, int height, Qt::GlobalColor colour = Qt::blue)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The smallest rectangle that holds every pixel of that colour; empty when there is none.
QRect boundsOf(const QImage& image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class PreviewImageCompositionTest : public KvPrintDialogTest::ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        makeModel();
    }

    // The paper's stored size and margins (left, top, right, bottom), in millimetres.
    void paper(double width, double height, double left, double top, double right, double bottom)
    {
        ASSERT_TRUE(model->setPaperSize(width, height));
        ASSERT_TRUE(model->setMargins(left, top, right, bottom));
        ASSERT_EQ(model->paperWidth(), width);
        ASSERT_EQ(model->paperHeight(), height);
    }
};

TEST_F(PreviewImageCompositionTest, ThePageStretchesTheImageIntoThePrintablePart)
{
    paper(200, 100, 10, 10, 10, 10);
    const CKvRenderedImage page =
        model->previewImageWithoutMargins(solid(50, 50), QSize(200, 100), QSize(7, 7), false, true, false, false);
    ASSERT_EQ(page.image.size(), QSize(400, 200));
    EXPECT_EQ(boundsOf(page.image, blue), QRect(20, 20, 360, 160));
    EXPECT_EQ(page.image.pixel(10, 10), white);
    EXPECT_EQ(page.rotation, -1);

    // Without an image: the bare page.
    const CKvRenderedImage bare =
        model->previewImageWithoutMargins(QImage(), QSize(200, 100), QSize(), true, true, false, false);
    ASSERT_EQ(bare.image.size(), QSize(400, 200));
    EXPECT_TRUE(boundsOf(bare.image, white) == bare.image.rect());

    // A stopped preview answers the empty record, whatever the image.
    model->stopPreviewRendering();
    EXPECT_TRUE(
        model->previewImageWithoutMargins(solid(50, 50), QSize(200, 100), QSize(), true, true, false, false).isNull());
    model->enablePreviewRendering();
}

// A paper of no width or height has no printable part: the page stays bare, the scaled forms
// answer white or an empty sheet; no size is computed from an infinite or undefined factor.
TEST_F(PreviewImageCompositionTest, APaperOfNoSizeGivesTheBarePage)
{
    const struct
    {
        double width, height;
    } papers[] = {{0, 100}, {200, 0}, {0, 0}};
    for (const auto& p : papers)
    {
        SCOPED_TRACE(testing::Message() << p.width << " x " << p.height);
        paper(p.width, p.height, 10, 10, 10, 10);
        const CKvRenderedImage page =
            model->previewImageWithoutMargins(solid(50, 50), QSize(200, 100), QSize(), true, true, false, false);
        ASSERT_EQ(page.image.size(), QSize(400, 200));
        EXPECT_TRUE(boundsOf(page.image, blue).isEmpty());

        QImage image = solid(50, 50);
        const CKvRenderedImage scaled = model->_previewImageWithoutMargins(image, QSize(120, 90), true, false);
        ASSERT_EQ(scaled.image.size(), QSize(120, 90));
        EXPECT_TRUE(boundsOf(scaled.image, white) == scaled.image.rect());

        image = solid(50, 50);
        const CKvRenderedImage sheet = model->previewImage(image, QSize(120, 90));
        ASSERT_EQ(sheet.image.size(), QSize(120, 90));
        EXPECT_TRUE(boundsOf(sheet.image, blue).isEmpty());
    }
}

TEST_F(PreviewImageCompositionTest, TheScalingFormFitsOrKeepsTheMargins)
{
    paper(200, 100, 20, 10, 20, 10);
    // 100 x 50 into 200 x 200: rx 2, ry 4, so scaled to the width and centred vertically.
    QImage image = solid(100, 50);
    CKvRenderedImage scaled = model->_previewImageWithoutMargins(image, QSize(200, 200), false, false);
    EXPECT_EQ(image.size(), QSize(200, 100));
    ASSERT_EQ(scaled.image.size(), QSize(200, 200));
    EXPECT_EQ(boundsOf(scaled.image, blue), QRect(0, 50, 200, 100));

    // Keeping the margins: placed at the left and top margins' share of the size.
    image = solid(100, 50);
    scaled = model->_previewImageWithoutMargins(image, QSize(200, 100), true, false);
    EXPECT_EQ(boundsOf(scaled.image, blue).topLeft(), QPoint(20, 10));

    // The page form without asPage is the scaling form at the target size.
    scaled = model->previewImageWithoutMargins(solid(100, 50), QSize(1, 1), QSize(200, 200), false, false, true, true);
    EXPECT_EQ(boundsOf(scaled.image, blue), QRect(0, 50, 200, 100));
}

TEST_F(PreviewImageCompositionTest, TheSheetSitsOnAGreySurroundWithTheImagePlacedByItsMargins)
{
    // No left or right margin: the image sits at the sheet's left edge. With kx 1 and ky 1.4
    // the 100 x 40 image makes a 100 x 56 sheet, fitted by 3 to 300 x 168 at (0, 66); the image
    // becomes 300 x 120 and takes a quarter of the slack of 48 above it (margins 10 and 30).
    paper(200, 100, 0, 10, 0, 30);
    QImage image = solid(100, 40);
    CKvRenderedImage sheet = model->previewImage(image, QSize(300, 300));
    ASSERT_EQ(sheet.image.size(), QSize(300, 300));
    EXPECT_EQ(image.size(), QSize(300, 120));
    const QImage& c = sheet.image;
    EXPECT_EQ(c.pixel(150, 30), qRgb(192, 192, 192)) << "the grey surround";
    EXPECT_EQ(c.pixel(150, 66), qRgb(128, 128, 128)) << "the sheet's outline";
    EXPECT_EQ(c.pixel(0, 150), qRgb(128, 128, 128));
    EXPECT_EQ(c.pixel(150, 70), white) << "the sheet";
    EXPECT_EQ(c.pixel(150, 77), white);
    EXPECT_EQ(c.pixel(1, 78), blue);
    EXPECT_EQ(c.pixel(299, 197), blue);
    EXPECT_EQ(c.pixel(150, 198), white);

    // A null image: a white sheet filling the canvas, no surround and no outline.
    image = QImage();
    sheet = model->previewImage(image, QSize(120, 80));
    EXPECT_TRUE(boundsOf(sheet.image, white) == sheet.image.rect());
}

TEST_F(PreviewImageCompositionTest, CopyGivesThePageSetupAndKeepsTheTargetsOwnValues)
{
    paper(200, 100, 1, 2, 3, 4);
    ASSERT_TRUE(model->setRotation(OdDbPlotSettings::k270degrees));
    CKvQtPrintSettings target;
    target.setBackgroundColor(Qt::red);
    model->setBackgroundColor(Qt::green);
    model->copy(target);
    EXPECT_EQ(target.paperWidth(), 200);
    EXPECT_EQ(target.leftMargin(), 1);
    EXPECT_EQ(target.rotation(), OdDbPlotSettings::k270degrees);
    EXPECT_EQ(target.backgroundColor(), QColor(Qt::red));
}

class PlaceholderTest : public PreviewImageCompositionTest
{
protected:
    void SetUp() override
    {
        PreviewImageCompositionTest::SetUp();
        db = CKvDatabase::createObject();
        db->LoadFile(KV_SAMPLE_PLAN);
        model->setDatabase(db.get());
    }
    void TearDown() override
    {
        model->setDatabase(nullptr);
        PreviewImageCompositionTest::TearDown();
        db.release();
    }
    CKvDatabasePtr db;
};

// A white sheet of the plot-oriented proportions on black: the A4 sheet stands upright, and
// lies across when the plot is turned by 90 degrees.
TEST_F(PlaceholderTest, ThePlaceholderIsAWhiteSheetOnBlackInPlotOrientation)
{
    for (int r : {0, 1})
    {
        SCOPED_TRACE(r);
        ASSERT_TRUE(model->setRotation(static_cast<OdDbPlotSettings::PlotRotation>(r)));
        const CKvRenderedImage placeholder = model->previewQuickImageNotAvailable(QSize(300, 300));
        ASSERT_EQ(placeholder.image.size(), QSize(300, 300));
        EXPECT_EQ(placeholder.image.pixel(1, 1), qRgba(0, 0, 0, 255));
        const QRect sheet = boundsOf(placeholder.image, white);
        const QSize expected = r == 0 ? QSize(184, 261) : QSize(261, 184);
        EXPECT_NEAR(sheet.width(), expected.width(), 1);
        EXPECT_NEAR(sheet.height(), expected.height(), 1);
        EXPECT_NEAR(sheet.center().x(), 149.5, 1.5);
        EXPECT_NEAR(sheet.center().y(), 149.5, 1.5);
    }

    // Without a drawing: the black canvas only.
    model->setDatabase(nullptr);
    const CKvRenderedImage bare = model->previewQuickImageNotAvailable(QSize(30, 20));
    ASSERT_EQ(bare.image.size(), QSize(30, 20));
    EXPECT_TRUE(boundsOf(bare.image, white).isEmpty());
}
} // namespace
