/*
 * Encodes slide records into a fixed buffer and passes it to the device in blocks. A slide is
 * written as a header, then colour changes and geometry, then the end word. Each record reserves
 * its full size before its bytes are put, because the put functions do not check the room
 * themselves. The clipped variants cut in floating point first and round to slide pixels
 * afterwards.
 */
#include "KvSlideWriter.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace
{
const char kIdentifier[] = "AutoCAD Slide\r\n\x1a"; // followed by a NUL byte
const int kTypeIndicator = 0x56;                    // 'V'
const int kLevel = 2;
const int kByteOrderTest = 0x1234;

const int kColorRecord = 0xFF00;
const int kSolidRecord = 0xFD00;
const int kEndRecord = 0xFC00;
} // namespace

CKvSlideWriter::CKvSlideWriter(QIODevice* device) : m_device(device) {}

CKvSlideWriter::~CKvSlideWriter()
{
    flush();
}

bool CKvSlideWriter::flush()
{
    if (m_length > 0)
    {
        if (!m_device || m_device->write(m_buffer, m_length) != m_length)
            m_failed = true;
        // Emptied after a failed write too, so that later records have room; m_failed keeps the
        // error.
        m_length = 0;
    }
    return !m_failed;
}

void CKvSlideWriter::writeHeader(int width, int height)
{
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    reserve(31);
    for (const char c : kIdentifier) // with its NUL byte: 17 bytes
        putByte(c);
    putByte(kTypeIndicator);
    putByte(kLevel);
    putWord(width - 1);
    putWord(height - 1);
    // Width over height times ten million, low word first: 1024 by 768 gives 13333333, written as
    // 0x7355 and 0x00CB. The cap keeps ratios above about 214.7 within a signed 32-bit number.
    const double ratio = std::min(static_cast<double>(width) / height * 1e7, 2147483647.0);
    const auto aspect = static_cast<std::int32_t>(ratio);
    putWord(aspect & 0xFFFF);
    putWord((aspect >> 16) & 0xFFFF);
    putWord(0); // hardware fill
    putWord(kByteOrderTest);
}

void CKvSlideWriter::writeColor(int colorIndex)
{
    const auto record = static_cast<std::uint16_t>(kColorRecord | (colorIndex & 0xFFFF));
    if (record == m_lastColor)
        return;
    m_lastColor = record;
    reserve(2);
    putWord(record);
}

void CKvSlideWriter::writeVector(int x0, int y0, int x1, int y1)
{
    reserve(8);
    putWord(x0);
    putWord(y0);
    putWord(x1);
    putWord(y1);
}

void CKvSlideWriter::writePoint(int x, int y)
{
    writeVector(x, y, x, y + 1);
}

void CKvSlideWriter::writePolygon(const int* xy, int count)
{
    if (count < kMinPolygonVertices || count > kMaxPolygonVertices)
        return;
    // Three words for each vertex and for the opening and closing records: 54 bytes for seven
    // vertices.
    reserve(6 * (count + 2));
    putWord(kSolidRecord);
    putWord(count);
    putWord(-2);
    for (int i = 0; i < count; ++i)
    {
        putWord(kSolidRecord);
        putWord(xy[2 * i]);
        putWord(xy[2 * i + 1]);
    }
    // The closing record repeats the opening one.
    putWord(kSolidRecord);
    putWord(count);
    putWord(-2);
}

void CKvSlideWriter::writeClippedSegment(const CLiangBarsky2d& clip, OdGePoint2d from, OdGePoint2d to)
{
    if (clip.clipLine(from, to) == CLiangBarsky2d::kOutside)
        return;
    writeVector(toSlideCoordinate(from.x), toSlideCoordinate(from.y), toSlideCoordinate(to.x),
                toSlideCoordinate(to.y));
}

void CKvSlideWriter::writeClippedPoint(const CLiangBarsky2d& clip, const OdGePoint2d& point)
{
    // A point is a vector up to the next row, so the top row of the slide range has none.
    if (!(point.x >= clip.minPoint().x && point.x <= clip.maxPoint().x && point.y >= clip.minPoint().y &&
          point.y <= clip.maxPoint().y))
        return;
    const int y = toSlideCoordinate(point.y);
    // The vector's upper end is y + 1, which would leave the signed 16-bit range.
    if (y >= kMaxSide)
        return;
    writePoint(toSlideCoordinate(point.x), y);
}

void CKvSlideWriter::writeClippedTriangle(const CLiangBarsky2d& clip, const OdGePoint2d& a,
                                          const OdGePoint2d& b, const OdGePoint2d& c)
{
    OdGePoint2d polygon[CLiangBarsky2d::kMaxTriangleClipVertices] = {a, b, c};
    int count = 0;
    if (clip.clipTriangle(polygon, count) == CLiangBarsky2d::kOutside || count < kMinPolygonVertices ||
        count > kMaxPolygonVertices)
        return;
    // Seven vertices at most, as checked above, so the pairs fit.
    int xy[2 * kMaxPolygonVertices];
    for (int i = 0; i < count; ++i)
    {
        xy[2 * i] = toSlideCoordinate(polygon[i].x);
        xy[2 * i + 1] = toSlideCoordinate(polygon[i].y);
    }
    writePolygon(xy, count);
}

void CKvSlideWriter::writeEnd()
{
    reserve(2);
    putWord(kEndRecord);
    flush();
}

int CKvSlideWriter::toSlideCoordinate(double value)
{
    // Written as a negated comparison because NaN fails every comparison; casting NaN to int would
    // be undefined.
    if (!(value > -32768.0)) // also NaN
        return -32768;
    if (value >= 32767.0)
        return 32767;
    return KvRoundToInt(value);
}
