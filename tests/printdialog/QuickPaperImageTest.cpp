// The quick paper image of the print dialog on the sample plan: the sheet as the device holds
// it at every rotation (its size, texts, shadow, printable-area frame and the turned image),
// the overflow lines, the fit test with its locks, and what happens without a device.

#include "PrintDialogFixture.h"

#include "KvDatabase.h"
#include "KvDisplayDeviceBase.h"
#include "KvRenderTestSupport.h"
#include "KvViewDrawContextImpl.h"

#include <QPainter>

#include <thread>

namespace
{
// The colour of the printable-area frame's dashes on white.
bool isDash(QRgb pixel)
{
    return qAbs(qRed(pixel) - 187) <= 2 && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Dash pixels in a row (x from, to) or a column (y from, to) of the image.
int dashesInRow(const QImage& image, int y, int from, int to)
{
    int n = 0;
    for (int x = from; x < to; ++x)
        n += isDash(image.pixel(x, y));
    return n;
}

int dashesInColumn(const QImage& image, int x, int from, int to)
{
    int n = 0;
    for (int y = from; y < to; ++y)
        n += isDash(image.pixel(x, y));
    return n;
}

// The row (or column) between from and to that holds the most dash pixels, -1 for none.
int frameRow(const QImage& image, int from, int to)
{
    int best = -1, most = 0;
    for (int y = from; y <= to; ++y)
        if (int n = dashesInRow(image, y, 70, 230); n > most)
            best = y, most = n;
    return best;
}

int frameColumn(const QImage& image, int from, int to)
{
    int best = -1, most = 0;
    for (int x = from; x <= to; ++x)
        if (int n = dashesInColumn(image, x, 40, 250); n > most)
            best = x, most = n;
    return best;
}

int anyDashes(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += dashesInRow(image, y, 0, image.width());
    return n;
}

class QuickPaperImageTest : public KvPrintDialogTest::ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        KvRenderTest::resetSceneLock();
        db = CKvDatabase::createObject();
        db->LoadFile(KV_SAMPLE_PLAN);
        // The SVG device's "Alpha" paper: 210 x 297 mm, margins left 5, bottom 6, right 7, top 8.
        CKvQtPrintSettings& m = makeModel();
        m.setDatabase(db.get());
        m.setBackgroundColor(Qt::white);
    }

    void TearDown() override
    {
        KvPrintDialogTest::MediaSizeValidator::failWithForeignError() = false;
        if (model)
            model->setDatabase(nullptr);
        ModelTest::TearDown();
        db.release();
        KvRenderTest::resetSceneLock();
    }

    // The model plots the drawing's extents at 1 : scale, from the printable area's corner.
    // Centred when no offset is given.
    void plotExtentsAt(double scale, CKvPlotSettingsBase::Offset offset = {0.0, 0.0}, bool centred = false)
    {
        ASSERT_TRUE(model->setPlotType(OdDbPlotSettings::kExtents));
        ASSERT_TRUE(model->setUseStdScale(false));
        ASSERT_TRUE(model->setCustomPrintScale(1.0, scale));
        ASSERT_TRUE(model->setCentered(centred));
        if (!centred)
            ASSERT_TRUE(model->setOffset(offset));
    }

    static bool painterLockedElsewhere()
    {
        bool locked = false;
        std::thread([&locked] { locked = CKvDisplayDeviceBase::IsDisplayDevicePaintingLockedElsewhere(); }).join();
        return locked;
    }

    CKvDatabasePtr db;
};

// On a 300 x 300 canvas the A4 sheet stands 260 pixels high (s = 260 / 297 per mm) and
// 183.84 wide, its top-left corner at (150 - 92, 150 - 7 - 130) = (58, 13); the printable area
// sits inside the media's margins whatever the rotation of the plot on it.
TEST_F(QuickPaperImageTest, TheSheetIsDrawnAsTheDeviceHoldsItAtEveryRotation)
{
    const int left = 58, top = 13, right = 242, bottom = 273;
    for (int r = 0; r < 4; ++r)
    {
        SCOPED_TRACE("rotation " + std::to_string(r));
        const auto turn = static_cast<OdDbPlotSettings::PlotRotation>(r);
        ASSERT_TRUE(model->setRotation(turn));
        const bool across = r % 2 == 1;
        EXPECT_EQ(model->quickImageSize(QSize(300, 300)), across ? QSize(300, 212) : QSize(212, 300));

        // The rendered sheet in plot orientation, its top-left corner marked red.
        QImage image(across ? QSize(260, 184) : QSize(184, 260), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(0, 0, 40, 40, Qt::red);
        const CKvRenderedImage quick = model->previewQuickImage(image, QSize(300, 300), false, true);

        EXPECT_EQ(image.size(), QSize(184, 260)) << "the caller's image is turned to the device";
        ASSERT_EQ(quick.image.size(), QSize(300, 300));
        EXPECT_EQ(quick.rotation, r);
        EXPECT_EQ(quick.paperSizeText, "210 x 297 mm");
        EXPECT_EQ(quick.toolTip, "Paper size: 210 x 297 mm \nPrintable area: 198 x 283 mm");
        EXPECT_EQ(model->getToolTip(), quick.toolTip);
        EXPECT_EQ(model->getPaperSizeText(), quick.paperSizeText);
        // A layout plot covers the sheet and fits.
        EXPECT_NEAR(quick.plotRect.width(), 183.838, 1e-3);
        EXPECT_NEAR(quick.plotRect.height(), 260.0, 1e-9);
        EXPECT_EQ(quick.paintedPlotRect.topLeft(), QPointF(left, top));
        EXPECT_TRUE(quick.leftInside && quick.topInside && quick.rightInside && quick.bottomInside);

        const QImage& c = quick.image;
        // The plot's top-left corner turns clockwise with the plot.
        const QPoint corners[4] = {{left + 10, top + 10}, {right - 11, top + 10}, {right - 11, bottom - 11},
                                   {left + 10, bottom - 11}};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(isRed(c.pixel(corners[k])), k == r) << "corner " << k;
        EXPECT_EQ(c.pixel(150, 143), qRgb(255, 255, 255));
        // The drop shadow falls below the sheet; the canvas's corners keep the background.
        EXPECT_LT(qGray(c.pixel(150, bottom + 3)), 235);
        EXPECT_LT(qGray(c.pixel(150, bottom + 3)), qGray(c.pixel(150, top - 3)));
        EXPECT_EQ(c.pixel(1, 1), qRgb(255, 255, 255));
        EXPECT_EQ(c.pixel(298, 298), qRgb(255, 255, 255));

        // The dashed frame: 7.0 pixels below the sheet's top (8 mm), 4.4 right of its left
        // edge (5 mm), 6.1 left of its right edge (7 mm), 5.3 above its bottom (6 mm); dashes
        // of 10 pixels with gaps of 10.
        EXPECT_EQ(frameRow(c, top + 5, top + 9), top + 7);
        EXPECT_EQ(frameRow(c, bottom - 8, bottom - 3), bottom - 6);
        EXPECT_EQ(frameColumn(c, left + 2, left + 7), left + 4);
        EXPECT_EQ(frameColumn(c, right - 9, right - 4), right - 7);
        const int dashes = dashesInRow(c, top + 7, 100, 200);
        EXPECT_GE(dashes, 40);
        EXPECT_LE(dashes, 60);
        EXPECT_EQ(dashesInRow(c, 143, 70, 230), 0);
    }
}

// The frame is drawn only where the printable area leaves the sheet at its top or bottom.
TEST_F(QuickPaperImageTest, TheFrameNeedsAMarginAtTheTopOrBottom)
{
    struct Row
    {
        double left, top, right, bottom;
        bool frame;
    };
    const Row rows[] = {{5, 8, 7, 6, true}, {0, 0, 0, 0, false}, {10, 0, 10, 0, false}, {0, 0, 0, 10, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.left << " " << row.top << " " << row.right << " " << row.bottom);
        ASSERT_TRUE(model->setMargins(row.left, row.top, row.right, row.bottom));
        const CKvRenderedImage quick = model->previewQuickImage(QSize(300, 300), false, false);
        ASSERT_FALSE(quick.image.isNull());
        EXPECT_EQ(anyDashes(quick.image) > 0, row.frame);
    }
}

TEST_F(QuickPaperImageTest, TheSheetEdgesThatThePlotOverflowsAreMarkedRed)
{
    const int left = 58, top = 13, right = 242, bottom = 273;
    auto redAt = [](const QImage& c, int x, int y)
    {
        return isRed(c.pixel(x, y)) || isRed(c.pixel(x - 1, y)) || isRed(c.pixel(x, y - 1));
    };
    // 1:1 and centred the 12 m plan covers far more than the sheet: out on every side.
    plotExtentsAt(1.0, {0.0, 0.0}, true);
    QRectF paper, printable, printableMm, plot;
    EXPECT_FALSE(model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot));
    CKvRenderedImage quick = model->previewQuickImage(QSize(300, 300), false, true);
    EXPECT_FALSE(quick.leftInside || quick.topInside || quick.rightInside || quick.bottomInside);
    EXPECT_TRUE(redAt(quick.image, left, 143));
    EXPECT_TRUE(redAt(quick.image, right, 143));
    EXPECT_TRUE(redAt(quick.image, 150, top));
    EXPECT_TRUE(redAt(quick.image, 150, bottom));

    // At 1:200 it fits, and nothing is red.
    plotExtentsAt(200.0);
    EXPECT_TRUE(model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot));
    EXPECT_GT(plot.width(), 0.0);
    quick = model->previewQuickImage(QSize(300, 300), false, true);
    EXPECT_TRUE(quick.leftInside && quick.topInside && quick.rightInside && quick.bottomInside);
    EXPECT_FALSE(redAt(quick.image, left, 143) || redAt(quick.image, 150, bottom));
    EXPECT_TRUE(QRectF(left, top, 184, 260).contains(quick.paintedPlotRect));

    // Pushed up beyond the plot's top side: that side only, which the device holds on the
    // sheet's right when the plot is turned by 90 degrees.
    ASSERT_TRUE(model->setRotation(OdDbPlotSettings::k90degrees));
    plotExtentsAt(200.0, {180.0, 0.0});
    EXPECT_FALSE(model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot));
    EXPECT_LT(plot.top(), printable.top());
    EXPECT_GE(plot.bottom(), printable.top());
    quick = model->previewQuickImage(QSize(300, 300), false, true);
    EXPECT_TRUE(quick.leftInside);
    EXPECT_TRUE(quick.topInside);
    EXPECT_FALSE(quick.rightInside);
    EXPECT_TRUE(quick.bottomInside);
    EXPECT_TRUE(redAt(quick.image, right, 143));
    EXPECT_FALSE(redAt(quick.image, left, 143));
}

// Without a device configuration nothing is known of the sheet: no fit, nothing written, and
// the images and sizes built on the sheet are empty.
TEST_F(QuickPaperImageTest, WithoutADeviceConfigurationThePaperDoesNotFit)
{
    const QRectF untouched(1, 2, 3, 4);
    QRectF paper = untouched, printable = untouched, printableMm = untouched, plot = untouched;
    SetPlotConfigManager(nullptr);
    EXPECT_FALSE(model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot));
    EXPECT_EQ(paper, untouched);
    EXPECT_EQ(plot, untouched);
    EXPECT_TRUE(model->previewQuickImage(QSize(300, 300), false, true).isNull());
    EXPECT_EQ(model->quickImageSize(QSize(300, 300)), QSize(0, 0));
    EXPECT_TRUE(model->previewQuickImageNotAvailable(QSize(300, 300)).isNull());
    SetPlotConfigManager(configManager.get());

    // A plot window of no width is no fit either.
    ASSERT_TRUE(model->setPlotType(OdDbPlotSettings::kWindow));
    ASSERT_TRUE(model->setWindow({10.0, 10.0, 10.0, 500.0}));
    EXPECT_FALSE(model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot));
    EXPECT_EQ(paper, untouched);
}

TEST_F(QuickPaperImageTest, TheFitTestHoldsThePaintingAndSceneLocksAndGivesThemBackOnErrors)
{
    QRectF paper, printable, printableMm, plot;
    model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot);
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 1);
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 1);
    EXPECT_FALSE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());

    // Held by the host around its call: the fit test takes nothing and leaves it held.
    CKvViewDrawContextImpl::LockSceneUpdate(true);
    model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot);
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 2);
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 1);
    EXPECT_TRUE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
    CKvViewDrawContextImpl::LockSceneUpdate(false);
    KvRenderTest::resetSceneLock();

    // An error of the drawing SDK while both locks are held passes through the fit test with
    // both given back; the quick paper image catches it and answers the canvas so far.
    OdTestSupport::failValidatorOp(validator, "setPlotCentered", eInvalidInput);
    EXPECT_THROW(model->activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot), OdError);
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 1);
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 1);
    EXPECT_FALSE(painterLockedElsewhere());
    CKvRenderedImage quick;
    EXPECT_NO_THROW(quick = model->previewQuickImage(QSize(100, 80), false, true));
    EXPECT_EQ(quick.image.size(), QSize(100, 80));
    EXPECT_EQ(quick.image.pixel(50, 40), qRgb(255, 255, 255));
    EXPECT_EQ(model->quickImageSize(QSize(100, 80)), QSize(0, 0));
    OdTestSupport::clearRefusals(validator);

    // Any other failure is not the picture's to hide: it leaves the quick paper image, and
    // the locks are given back all the same.
    KvPrintDialogTest::MediaSizeValidator::failWithForeignError() = true;
    EXPECT_THROW(model->previewQuickImage(QSize(100, 80), false, true), std::runtime_error);
    EXPECT_THROW(model->quickImageSize(QSize(100, 80)), std::runtime_error);
    EXPECT_FALSE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
    EXPECT_FALSE(painterLockedElsewhere());
}

// Without a drawing: the canvas in the background colour and nothing else.
TEST_F(QuickPaperImageTest, WithoutADrawingTheCanvasKeepsItsBackground)
{
    model->setDatabase(nullptr);
    model->setBackgroundColor(QColor(10, 20, 30));
    const CKvRenderedImage quick = model->previewQuickImage(QSize(40, 30), false, true);
    ASSERT_EQ(quick.image.size(), QSize(40, 30));
    EXPECT_EQ(quick.image.pixel(20, 15), qRgb(10, 20, 30));
    EXPECT_EQ(quick.rotation, -1);
    EXPECT_TRUE(quick.toolTip.isEmpty());
    EXPECT_EQ(model->quickImageSize(QSize(40, 30)), QSize(0, 0));
}

TEST(QuickPaperGeometry, RectanglesTurnAndTheLiveImageLeavesABorder)
{
    EXPECT_EQ(rotateRect(QRectF(1, 2, 3, 4), OdDbPlotSettings::k90degrees), QRectF(2, 1, 4, 3));
    EXPECT_EQ(rotateRect(QRectF(1, 2, 3, 4), OdDbPlotSettings::k270degrees), QRectF(2, 1, 4, 3));
    EXPECT_EQ(rotateRect(QRectF(1, 2, 3, 4), OdDbPlotSettings::k180degrees), QRectF(1, 2, 3, 4));
    EXPECT_EQ(rotateRect(QRectF(5, 5, -3, 4), OdDbPlotSettings::k0degrees), QRectF(2, 5, 3, 4));
    EXPECT_EQ(CKvQtPrintSettings::livePreviewPaperImageSize(QSize(300, 200)), QSize(260, 160));
    EXPECT_EQ(CKvQtPrintSettings::livePreviewPaperImageSize(QSize(30, 30)), QSize(-10, -10));
}
} // namespace
