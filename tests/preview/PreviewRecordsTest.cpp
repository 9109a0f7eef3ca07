// The value records of a preview request and its result.
#include "KvPreviewParameters.h"
#include "KvPreviewTypes.h"
#include "KvRenderThreadResult.h"

#include <gtest/gtest.h>

#include <QVariant>

// Pins down the defaults, copy rules and small decisions of the preview's data records, without
// any worker thread. withGeometry and expectGeometry belong together: one fills an image record,
// the other checks the same values after each change of its image. The other tests cover when a
// result is ok, its way through a QVariant, fresh parameters and the flags of each preview type.
TEST(PreviewRecords, ADefaultResultIsNotOk)
{
    CKvRenderThreadResult r;
    EXPECT_FALSE(r.isOk());
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.requestId, -1);
    EXPECT_EQ(r.errorCode, 0u);
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(r.rotation, -1);
    EXPECT_TRUE(r.leftInside && r.topInside && r.rightInside && r.bottomInside);
}

TEST(PreviewRecords, OkNeedsStatusZeroAndTheOkFlag)
{
    // Neither condition is enough alone: status 0 without the flag is not ok, and neither is the
    // flag with status 1, 2, 4 or -1.
    const struct
    {
        int status;
        bool ok;
        bool isOk;
    } cases[] = {{0, true, true},  {0, false, false}, {1, true, false}, {2, true, false},
                 {4, true, false}, {-1, true, false}, {6, false, false}};
    for (const auto& c : cases)
    {
        CKvRenderThreadResult r;
        r.status = c.status;
        r.ok = c.ok;
        EXPECT_EQ(r.isOk(), c.isOk) << c.status << " " << c.ok;
    }
}

namespace
{
// The numbers all differ, and of each opposite pair of sides one is false and the other stays
// true, so swapped fields show up. A value changed here has to be changed in expectGeometry too.
CKvRenderedImage withGeometry()
{
    QImage image(4, 3, QImage::Format_RGB32);
    CKvRenderedImage r(image);
    r.plotRect = QRectF(1, 2, 3, 4);
    r.paintedPlotRect = QRectF(5, 6, 7, 8);
    r.rotation = 3;
    r.leftInside = false;
    r.bottomInside = false;
    r.toolTip = "tip";
    r.paperSizeText = "A4";
    return r;
}

void expectGeometry(const CKvRenderedImage& r)
{
    EXPECT_EQ(r.plotRect, QRectF(1, 2, 3, 4));
    EXPECT_EQ(r.paintedPlotRect, QRectF(5, 6, 7, 8));
    EXPECT_EQ(r.rotation, 3);
    EXPECT_FALSE(r.leftInside);
    EXPECT_TRUE(r.topInside);
    EXPECT_TRUE(r.rightInside);
    EXPECT_FALSE(r.bottomInside);
    EXPECT_EQ(r.toolTip, "tip");
    EXPECT_EQ(r.paperSizeText, "A4");
}
} // namespace

TEST(PreviewRecords, ImageChangesKeepTheGeometryAndCopiesTakeEverything)
{
    CKvRenderedImage r = withGeometry();
    EXPECT_FALSE(r.isNull());
    r.releaseImage();
    EXPECT_TRUE(r.isNull());
    expectGeometry(r);

    QImage other(8, 8, QImage::Format_ARGB32);
    // Assigning a QImage must replace the image alone. Going through a temporary record made from
    // the QImage would reset the geometry.
    r = other;
    EXPECT_EQ(static_cast<QImage&>(r).size(), QSize(8, 8));
    expectGeometry(r);
    r = QImage(2, 2, QImage::Format_RGB32);
    EXPECT_EQ(r.image.size(), QSize(2, 2));
    expectGeometry(r);

    const CKvRenderedImage copy(r);
    expectGeometry(copy);
    EXPECT_EQ(copy.image.cacheKey(), r.image.cacheKey()); // shared, not deep-copied
    CKvRenderedImage assigned;
    assigned = copy;
    expectGeometry(assigned);
}

TEST(PreviewRecords, AResultCrossesThreadsAsAQtMetaType)
{
    CKvRenderThreadResult r;
    r.image = QImage(2, 2, QImage::Format_RGB32);
    r.status = 4;
    r.errorCode = 0xFFFFFFFFu;
    r.requestId = static_cast<int>(static_cast<unsigned long>(4294967295ul)); // low 32 bits: -1
    r.started = true;
    // Asking a QVariant for a type it cannot deliver gives a default-made value, whose status of
    // -1 would fail the checks below.
    const QVariant v = QVariant::fromValue(r);
    const CKvRenderThreadResult back = v.value<CKvRenderThreadResult>();
    EXPECT_EQ(back.status, 4);
    // The comparison is made in 64 bits: an error code kept as a signed int would widen to
    // 0xFFFFFFFFFFFFFFFF and differ.
    EXPECT_EQ(back.errorCode, 0xFFFFFFFFull);
    EXPECT_EQ(back.requestId, -1);
    EXPECT_TRUE(back.started);
    EXPECT_EQ(back.image.size(), QSize(2, 2));
    // The value 2147483648 is 2^31, whose low 32 bits read as the smallest int. That is written as
    // a subtraction because 2147483648 itself does not fit an int.
    EXPECT_EQ(static_cast<int>(static_cast<unsigned long>(2147483648ul)), -2147483647 - 1);
}

TEST(PreviewRecords, FreshParametersHaveNothingToShowAndClipOn)
{
    CKvPreviewParameters p;
    EXPECT_TRUE(p.plotSettings.isEmpty());
    EXPECT_TRUE(p.layoutIds.isEmpty());
    EXPECT_EQ(p.endPlot, nullptr);
    EXPECT_TRUE(p.clipping);
    EXPECT_EQ(p.hairline, CKvHairlineModule::HairlineData());
    KVPL_PREVIEWENDPLOT end;
    EXPECT_EQ(end.code, -1);
}

TEST(PreviewRecords, EachPreviewTypeRendersWithItsFlags)
{
    using namespace KvPreviewRender;
    // The types 1, 5 and 8, given as bare numbers, all come out with the same flags, 6.
    const struct
    {
        int type;
        int flags;
    } cases[] = {{EmptyPreview, 0},
                 {SmallPreview, RenderSmall | RenderHardware},
                 {SoftwarePreview, RenderNormal},
                 {HardwarePreview, RenderHardware},
                 {1, 6},
                 {5, 6},
                 {8, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(renderFlags(c.type), c.flags) << c.type;
    // The second argument turns the hardware preview into the software one and leaves the small
    // preview as it is.
    EXPECT_EQ(acceptedPreviewType(HardwarePreview, true), SoftwarePreview);
    EXPECT_EQ(acceptedPreviewType(HardwarePreview, false), HardwarePreview);
    EXPECT_EQ(acceptedPreviewType(SmallPreview, true), SmallPreview);
}
