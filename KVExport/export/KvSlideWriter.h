#ifndef KV_SLIDE_WRITER_H
#define KV_SLIDE_WRITER_H

#include "KvExportDefs.h"

#include "KvLiangBarsky2d.h"

#include <cstdint>

class QIODevice;

// Writes the records of a slide file (the published vector slide format, version 2) to a
// device: the 31-byte header, colour changes, vectors, points, solid-filled polygons and
// the end word. All words are little-endian 16-bit values; coordinates are slide pixels
// with the origin at the lower left and y growing upward, kept within the signed 16-bit
// range. Records are collected in a buffer and handed to the device in large blocks.
class KVEXPORT_API CKvSlideWriter
{
public:
    // The largest slide side in pixels: the header keeps the highest pixel as a signed
    // 16-bit number.
    static constexpr int kMaxSide = 32767;
    // Vertex counts of a solid-filled polygon.
    static const int kMinPolygonVertices = 3;
    static const int kMaxPolygonVertices = 7;

    // The device must be open for writing and outlive the writer.
    explicit CKvSlideWriter(QIODevice* device);
    ~CKvSlideWriter();
    CKvSlideWriter(const CKvSlideWriter&) = delete;
    CKvSlideWriter& operator=(const CKvSlideWriter&) = delete;

    // The header for a slide of width by height pixels (1 to kMaxSide each).
    void writeHeader(int width, int height);
    // A colour change to the index, unless it is the colour of the last change; the first
    // call always writes.
    void writeColor(int colorIndex);
    void writeVector(int x0, int y0, int x1, int y1);
    // A point: a vector one pixel long, from (x, y) to (x, y + 1).
    void writePoint(int x, int y);
    // A solid-filled polygon of 3 to 7 vertices, given as x, y pairs; other counts write
    // nothing.
    void writePolygon(const int* xy, int count);
    // Geometry in slide pixels, clipped to the rectangle first: a segment that the clipper
    // finds wholly outside writes nothing, else one vector of its visible part; a point
    // writes a point record when it lies inside and below the top row; a triangle writes
    // one solid-filled polygon of its visible part (3 to 7 vertices) or nothing.
    void writeClippedSegment(const CLiangBarsky2d& clip, OdGePoint2d from, OdGePoint2d to);
    void writeClippedPoint(const CLiangBarsky2d& clip, const OdGePoint2d& point);
    void writeClippedTriangle(const CLiangBarsky2d& clip, const OdGePoint2d& a, const OdGePoint2d& b,
                              const OdGePoint2d& c);

    // The end word; then flushes.
    void writeEnd();

    // Hands the buffered records to the device. False when the device took fewer bytes
    // than it was given, now or at an earlier flush.
    bool flush();
    bool failed() const { return m_failed; }

    // The colour word of the last colour change, 0 before the first.
    std::uint16_t lastColorRecord() const { return m_lastColor; }

    // A slide coordinate from a pixel value: the closest whole number (halves away from
    // zero), kept within the signed 16-bit range.
    static int toSlideCoordinate(double value);

private:
    // Records are handed to the device in blocks of about this size.
    static const int kBlockSize = 1 << 16;

    void putWord(int value)
    {
        m_buffer[m_length++] = static_cast<char>(value & 0xFF);
        m_buffer[m_length++] = static_cast<char>((value >> 8) & 0xFF);
    }
    void putByte(int value) { m_buffer[m_length++] = static_cast<char>(value & 0xFF); }
    // Makes room for a record of up to `bytes` bytes.
    void reserve(int bytes)
    {
        if (m_length + bytes > kBlockSize)
            flush();
    }

    QIODevice* m_device;
    char m_buffer[kBlockSize];
    int m_length = 0;
    std::uint16_t m_lastColor = 0;
    bool m_failed = false;
};

#endif
