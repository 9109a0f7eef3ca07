// The small preview widget: the results it shows, the pending animation's states (a delay of
// 250 ms, then frames every 33 ms until a final result), input left to its parent, and the
// spinner drawn by the first widget.

#include "KvSmallPreviewWidget.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
CKvRenderThreadResult resultOf(int status, const QImage& image = QImage())
{
    CKvRenderThreadResult result;
    result.status = status;
    result.image = image;
    return result;
}

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// What the widget paints, over white, without the window's background.
QImage shownBy(CKvSmallPreviewWidget& widget)
{
    QImage shown(widget.size(), QImage::Format_ARGB32);
    shown.fill(Qt::white);
    widget.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    return shown;
}

int darkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

class SmallPreviewWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.reset(new QWidget);
        parent->resize(120, 80);
        widget = new CKvSmallPreviewWidget(parent.get());
    }

    std::unique_ptr<QWidget> parent;
    CKvSmallPreviewWidget* widget = nullptr; // the parent's child
};

TEST_F(SmallPreviewWidgetTest, TheWidgetLeavesInputAndTooltipsToItsParentAndDrawsTheSpinnerOnce)
{
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    widget->setToolTip("A4, 1:50");
    EXPECT_EQ(parent->toolTip(), "A4, 1:50");
    EXPECT_TRUE(widget->toolTip().isEmpty());

    const QImage spinner = CKvSmallPreviewWidget::progressIndicatorImage();
    ASSERT_EQ(spinner.size(), QSize(64, 64));
    EXPECT_EQ(spinner.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(spinner.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(spinner.pixel(32, 32)), 0) << "a ring, open in the middle";
    // On the ring (radius 24): the point at a = 0 lies straight below the centre.
    EXPECT_GT(qAlpha(spinner.pixel(32, 32 + 24)), 0);
    // A second widget draws nothing new: the same pixels are shared.
    CKvSmallPreviewWidget second(parent.get());
    EXPECT_EQ(CKvSmallPreviewWidget::progressIndicatorImage().constBits(), spinner.constBits());
}

TEST_F(SmallPreviewWidgetTest, TheResultIsShownUnscaledAtTheOriginAndTheWidgetFollowsItsParent)
{
    widget->setPreviewImage(resultOf(0, solid(30, 20, Qt::blue)));
    EXPECT_TRUE(widget->hasPreview());
    EXPECT_EQ(widget->size(), QSize(120, 80));
    QImage shown = shownBy(*widget);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(29, 19), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(30, 19), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(29, 20), qRgb(255, 255, 255));

    // The parent grows: the next result brings the widget to its size.
    parent->resize(200, 150);
    EXPECT_EQ(widget->size(), QSize(120, 80));
    CKvRenderThreadResult last = resultOf(2);
    last.requestId = 7;
    last.errorCode = 12;
    widget->setPreviewImage(last);
    EXPECT_EQ(widget->size(), QSize(200, 150));
    EXPECT_EQ(widget->result().requestId, 7);
    EXPECT_EQ(widget->result().errorCode, 12u);
    // A null image clears the picture.
    shown = shownBy(*widget);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(SmallPreviewWidgetTest, AFinalResultWithinTheDelayStopsTheAnimationBeforeItStarts)
{
    widget->setPreviewImage(resultOf(1));
    ASSERT_NE(widget->pendingDelayTimer(), nullptr);
    EXPECT_TRUE(widget->pendingDelayTimer()->isActive());
    EXPECT_TRUE(widget->pendingDelayTimer()->isSingleShot());
    EXPECT_EQ(widget->pendingDelayTimer()->interval(), 250);
    EXPECT_EQ(widget->pendingTimer(), nullptr);
    widget->setPreviewImage(resultOf(0));
    EXPECT_EQ(widget->pendingDelayTimer(), nullptr);
    EXPECT_EQ(widget->pendingTimer(), nullptr);
    QTest::qWait(350);
    EXPECT_EQ(widget->pendingTimer(), nullptr);
    EXPECT_EQ(widget->tickCount(), 0u);
}

TEST_F(SmallPreviewWidgetTest, ARenderStillRunningAfterTheDelayIsAnimatedUntilItsFinalResult)
{
    parent->show();
    widget->setPreviewImage(resultOf(1));
    const QTimer* delay = widget->pendingDelayTimer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return widget->tickCount() >= 2; }, 5000));
    ASSERT_NE(widget->pendingTimer(), nullptr);
    EXPECT_EQ(widget->pendingTimer()->interval(), 33);
    EXPECT_FALSE(widget->pendingTimer()->isSingleShot());
    EXPECT_EQ(widget->pendingDelayTimer(), delay) << "the fired delay is kept";
    EXPECT_FALSE(delay->isActive());

    // A further running result changes the image only; the spinner turns over it.
    const QTimer* frames = widget->pendingTimer();
    widget->setPreviewImage(resultOf(1, solid(120, 80, Qt::white)));
    EXPECT_GT(darkPixels(shownBy(*widget)), 100);
    EXPECT_EQ(widget->pendingDelayTimer(), delay);
    EXPECT_EQ(widget->pendingTimer(), frames);
    EXPECT_TRUE(frames->isActive());

    widget->setPreviewImage(resultOf(4, solid(120, 80, Qt::white)));
    EXPECT_EQ(darkPixels(shownBy(*widget)), 0);
    EXPECT_EQ(widget->pendingDelayTimer(), nullptr);
    EXPECT_EQ(widget->pendingTimer(), nullptr);
    const quint64 ticks = widget->tickCount();
    QTest::qWait(100);
    EXPECT_EQ(widget->tickCount(), ticks);

    // Stopping while idle does nothing; a widget that goes while animating takes its timers.
    widget->killPendingTimer();
    widget->setPreviewImage(resultOf(1));
    widget->startPendingTimer();
    EXPECT_NE(widget->pendingTimer(), nullptr);
    delete widget;
    EXPECT_TRUE(parent->findChildren<QTimer*>().isEmpty());
}

TEST_F(SmallPreviewWidgetTest, TheFrameIndexRunsFromZeroTo33AndStartsAgain)
{
    widget->startPendingTimer();
    for (int i = 0; i < 34; ++i)
        widget->onPendingTimer();
    EXPECT_EQ(widget->frameIndex(), 0);
    widget->onPendingTimer();
    EXPECT_EQ(widget->frameIndex(), 1);
    EXPECT_EQ(widget->tickCount(), 35u);
    // A frame timer that runs already is not started again, nor are its counts reset.
    widget->startPendingTimer();
    EXPECT_EQ(widget->tickCount(), 35u);
    widget->killPendingTimer();
    widget->startPendingTimer();
    EXPECT_EQ(widget->tickCount(), 0u);
    EXPECT_EQ(widget->frameIndex(), 0);
}
} // namespace
