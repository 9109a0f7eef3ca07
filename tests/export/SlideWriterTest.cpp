/*
 * Drives CKvSlideWriter directly and checks what it writes, mostly word by word at fixed offsets
 * and once as a picture drawn by sldtoppm. writeSlide wraps each drawing function between the
 * header and the end word and returns the bytes from memory. Offsets count from the 31-byte
 * header: a vector takes 8 bytes, a colour 2, a polygon 6 for each vertex and 12 more for its
 * opening and closing records, and the end word 2.
 */
#include "KvSlideWriter.h"

#include "SlideImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <cmath>

using namespace KvSlideTest;

namespace
{
// The drawing function is a plain function pointer, so only lambdas without captures fit. The
// inner block destroys the writer before the buffer is read, so bytes it may still hold have their
// last chance to arrive.
QByteArray writeSlide(void (*draw)(CKvSlideWriter&), int width, int height)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        CKvSlideWriter writer(&buffer);
        writer.writeHeader(width, height);
        draw(writer);
        writer.writeEnd();
    }
    return buffer.data();
}

// The file object closes on return, so another process can read the complete slide from the path.
QString saveTo(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("out.sld");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}
} // namespace

TEST(SlideWriterTest, HeaderHoldsIdentifierSizeAspectAndByteOrderTest)
{
    const QByteArray bytes = writeSlide([](CKvSlideWriter&) {}, 1000, 500);
    ASSERT_EQ(bytes.size(), 33); // header and end word
    // The length is given because the text ends in a zero byte, at which a QByteArray made from
    // the literal alone would stop.
    EXPECT_EQ(bytes.left(17), QByteArray("AutoCAD Slide\r\n\x1a\0", 17));
    EXPECT_EQ(bytes[17], 'V');
    EXPECT_EQ(bytes[18], 2);
    // The header stores the highest coordinate, not the size: 1000 pixels run from 0 to 999.
    EXPECT_EQ(word(bytes, 19), 999);
    EXPECT_EQ(word(bytes, 21), 499);
    EXPECT_EQ(word(bytes, 23) | (word(bytes, 25) << 16), 20000000);
    EXPECT_EQ(word(bytes, 27), 0);
    // A known value whose two bytes differ lets a reader tell the byte order; low byte first, it
    // is 34 12 in the file.
    EXPECT_EQ(word(bytes, 29), 0x1234);
    EXPECT_EQ(word(bytes, 31), 0xFC00);
}

TEST(SlideWriterTest, ColourChangesAreWrittenOnlyWhenTheIndexChanges)
{
    const QByteArray bytes = writeSlide(
        [](CKvSlideWriter& w)
        {
            w.writeColor(7);
            w.writeColor(7);
            w.writeColor(1);
            w.writeColor(1);
            w.writeColor(7);
        },
        10, 10);
    // Five calls hold three changes, 7, 1 and 7, at two bytes each. The first 7 counts as a
    // change, so the writer must not start out assuming that colour.
    ASSERT_EQ(bytes.size(), 31 + 3 * 2 + 2);
    EXPECT_EQ(word(bytes, 31), 0xFF07);
    EXPECT_EQ(word(bytes, 33), 0xFF01);
    EXPECT_EQ(word(bytes, 35), 0xFF07);
}

TEST(SlideWriterTest, PolygonsOutsideThreeToSevenVerticesAreNotWritten)
{
    const QByteArray bytes = writeSlide(
        [](CKvSlideWriter& w)
        {
            // Eight vertices, enough for the largest count passed below.
            const int xy[16] = {0, 0, 5, 0, 5, 5, 0, 5, 1, 1, 2, 2, 3, 3, 4, 4};
            w.writePolygon(xy, 2);
            w.writePolygon(xy, 8);
            w.writePolygon(xy, 4);
        },
        10, 10);
    // The counts 2 and 8 leave no bytes at all. The four-sided polygon takes six records of three
    // words, 36 bytes.
    ASSERT_EQ(bytes.size(), 31 + 3 * 2 * (4 + 2) + 2);
    EXPECT_EQ(word(bytes, 31), 0xFD00);
    EXPECT_EQ(word(bytes, 33), 4);
    // The opening record holds the vertex count in place of x and a negative y, which no vertex on
    // the slide has.
    EXPECT_EQ(word(bytes, 35), 0xFFFE); // -2
}

TEST(SlideWriterTest, SlideCoordinatesRoundHalvesAwayAndStayWithinSixteenBits)
{
    EXPECT_EQ(CKvSlideWriter::toSlideCoordinate(2.5), 3);
    EXPECT_EQ(CKvSlideWriter::toSlideCoordinate(-2.5), -3);
    EXPECT_EQ(CKvSlideWriter::toSlideCoordinate(70000.0), 32767);
    EXPECT_EQ(CKvSlideWriter::toSlideCoordinate(-70000.0), -32768);
    // Converting such a value straight to an integer is undefined in C++, so the limit has to be
    // applied while it is still a double.
    EXPECT_EQ(CKvSlideWriter::toSlideCoordinate(1e300), 32767);
    // NaN compares false with both limits, so its result has to be settled on purpose; the test
    // fixes it at the lower limit.
    EXPECT_EQ(CKvSlideWriter::toSlideCoordinate(std::nan("")), -32768);
}

TEST(SlideWriterTest, SldtoppmDrawsFrameDiagonalCircleAndSolid)
{
    const int w = 200;
    const int h = 100;
    const QByteArray bytes = writeSlide(
        [](CKvSlideWriter& s)
        {
            s.writeColor(7);
            // Frame and diagonal.
            s.writeVector(0, 0, 199, 0);
            s.writeVector(199, 0, 199, 99);
            s.writeVector(199, 99, 0, 99);
            s.writeVector(0, 99, 0, 0);
            s.writeVector(0, 0, 199, 99);
            // A red circle of radius 30 around (60, 50).
            s.writeColor(1);
            // 64 chords stay within 30 * (1 - cos(pi / 64)), about 0.04 pixel, of the true circle,
            // and the four extreme points are ends of chords.
            for (int i = 0; i < 64; ++i)
            {
                const double a0 = 2 * M_PI * i / 64;
                const double a1 = 2 * M_PI * (i + 1) / 64;
                s.writeVector(CKvSlideWriter::toSlideCoordinate(60 + 30 * std::cos(a0)),
                              CKvSlideWriter::toSlideCoordinate(50 + 30 * std::sin(a0)),
                              CKvSlideWriter::toSlideCoordinate(60 + 30 * std::cos(a1)),
                              CKvSlideWriter::toSlideCoordinate(50 + 30 * std::sin(a1)));
            }
            // A filled green square from (150, 20) to (180, 50).
            s.writeColor(3);
            const int square[8] = {150, 20, 180, 20, 180, 50, 150, 50};
            s.writePolygon(square, 4);
            // The point stands clear of the other shapes, so a lit pixel there can only come from
            // this call.
            s.writePoint(120, 10);
        },
        w, h);

    QTemporaryDir dir;
    QString messages;
    const QImage image = readSlide(saveTo(dir, bytes), &messages);
    ASSERT_FALSE(image.isNull()) << messages.toStdString();
    // The header holds 199 and 99, and the reader adds one to each to get the size back.
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);

    // Frame corners and edges, and the diagonal's middle.
    EXPECT_TRUE(lit(image, 0, 0));
    EXPECT_TRUE(lit(image, 199, 99));
    EXPECT_TRUE(lit(image, 100, 0));
    EXPECT_TRUE(lit(image, 0, 50));
    // At x = 100 the diagonal is at y = 49.75, so the exact pixel depends on how the reader
    // rounds.
    EXPECT_TRUE(litNear(image, 100, 50));
    EXPECT_EQ(colorAt(image, 100, 0), 0xFFFFFFu);
    // The circle passes through its four extreme points, in red; its centre stays dark.
    for (auto p : {std::pair<int, int>{90, 50}, {30, 50}, {60, 80}, {60, 20}})
        EXPECT_TRUE(litNear(image, p.first, p.second)) << p.first << "," << p.second;
    EXPECT_EQ(colorAt(image, 90, 50), 0xFF0000u);
    EXPECT_FALSE(lit(image, 60, 50));
    // The square is filled in green, the point is there.
    EXPECT_EQ(colorAt(image, 165, 35), 0x00FF00u);
    EXPECT_TRUE(lit(image, 120, 10));
    // Away from every drawn thing, black.
    EXPECT_FALSE(lit(image, 120, 80));
}

TEST(SlideWriterTest, ClippedGeometryStaysInsideTheRectangle)
{
    const QByteArray bytes = writeSlide(
        [](CKvSlideWriter& s)
        {
            // Both corners belong to the rectangle: x from 0 to 99 and y from 0 to 49, the pixels
            // of a slide of 100 by 50.
            const CLiangBarsky2d clip(OdGePoint2d(0, 0), OdGePoint2d(99, 49));
            s.writeClippedSegment(clip, OdGePoint2d(50, 25), OdGePoint2d(150, 25));  // shortened to the edge
            s.writeClippedSegment(clip, OdGePoint2d(150, 10), OdGePoint2d(200, 10)); // wholly outside
            s.writeClippedPoint(clip, OdGePoint2d(120, 10));                         // outside
            s.writeClippedPoint(clip, OdGePoint2d(10.4, 20.5));
            s.writeClippedTriangle(clip, OdGePoint2d(50, 10), OdGePoint2d(150, 25), OdGePoint2d(50, 40));
        },
        100, 50);
    // Header, one vector, one point, a polygon of four vertices, end.
    ASSERT_EQ(bytes.size(), 31 + 8 + 8 + 6 * (4 + 2) + 2);
    EXPECT_EQ(word(bytes, 31), 50);
    EXPECT_EQ(word(bytes, 35), 99);
    EXPECT_EQ(word(bytes, 37), 25);
    EXPECT_EQ(word(bytes, 39), 10); // the point, as a vector up one pixel
    // 20.5 rounds up to 21, and the vector ends one pixel higher, at 22.
    EXPECT_EQ(word(bytes, 41), 21);
    EXPECT_EQ(word(bytes, 45), 22);
    EXPECT_EQ(word(bytes, 47), 0xFD00);
    EXPECT_EQ(word(bytes, 49), 4);
}

// A point is written as a vector to the pixel above it. From y = 32767 that end would be 32768,
// which a signed 16-bit word reads as -32768, so the point is left out.
TEST(SlideWriterTest, PointOnTheTopRowOfTheSlideRangeIsDropped)
{
    const QByteArray top = writeSlide(
        [](CKvSlideWriter& s) {
            s.writeClippedPoint(CLiangBarsky2d(OdGePoint2d(0, 0), OdGePoint2d(32767, 32767)),
                                OdGePoint2d(5, 32767));
        },
        10, 10);
    // Header and end word only. The clip rectangle passed in lets y = 32767 through, so the drop
    // is the writer's own doing.
    EXPECT_EQ(top.size(), 33);
    const QByteArray below = writeSlide(
        [](CKvSlideWriter& s) {
            s.writeClippedPoint(CLiangBarsky2d(OdGePoint2d(0, 0), OdGePoint2d(32767, 32767)),
                                OdGePoint2d(5, 32766));
        },
        10, 10);
    // One row lower the vector fits, from 32766 to 32767, and adds its 8 bytes.
    ASSERT_EQ(below.size(), 41);
    EXPECT_EQ(word(below, 33), 32766);
    EXPECT_EQ(word(below, 37), 32767);
}

TEST(SlideWriterTest, AFailingDeviceIsReported)
{
    // A buffer opened for reading only refuses each write, which stands in for a full or broken
    // disk.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    CKvSlideWriter writer(&readOnly);
    writer.writeHeader(10, 10);
    writer.writeEnd();
    // The write calls are made without checking each one; the failure is remembered and can be
    // asked for at the end, by failed() or by flush().
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.flush());
}
