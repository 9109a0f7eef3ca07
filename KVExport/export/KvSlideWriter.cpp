#include "KvSlideWriter.h"

#include "KvLiangBarsky2d.h"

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

// Records are handed to the device in blocks of about this size.
const int kFlushSize = 1 << 16;
} // namespace

CKvSlideWriter::CKvSlideWriter(QIODevice* device) : m_device(device)
{
    m_buffer.reserve(kFlushSize + 64);
}

CKvSlideWriter::~CKvSlideWriter()
{
    flush();
}

void CKvSlideWriter::putWord(int value)
{
    putByte(value);
    putByte(value >> 8);
}

void CKvSlideWriter::flushIfFull()
{
    if (m_buffer.size() >= kFlushSize)
        flush();
}

bool CKvSlideWriter::flush()
{
    if (!m_buffer.isEmpty())
    {
        if (!m_device || m_device->write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }
    return !m_failed;
}

void CKvSlideWriter::writeHeader(int width, int height)
{
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    m_buffer.append(kIdentifier, sizeof(kIdentifier)); // with its NUL byte: 17 bytes
    putByte(kTypeIndicator);
    putByte(kLevel);
    putWord(width - 1);
    putWord(height - 1);
    const auto aspect = static_cast<std::int32_t>(static_cast<double>(width) / height * 1e7);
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
    putWord(record);
    flushIfFull();
}

void CKvSlideWriter::writeVector(int x0, int y0, int x1, int y1)
{
    putWord(x0);
    putWord(y0);
    putWord(x1);
    putWord(y1);
    flushIfFull();
}

void CKvSlideWriter::writePoint(int x, int y)
{
    writeVector(x, y, x, y + 1);
}

void CKvSlideWriter::writePolygon(const int* xy, int count)
{
    if (count < kMinPolygonVertices || count > kMaxPolygonVertices)
        return;
    putWord(kSolidRecord);
    putWord(count);
    putWord(-2);
    for (int i = 0; i < count; ++i)
    {
        putWord(kSolidRecord);
        putWord(xy[2 * i]);
        putWord(xy[2 * i + 1]);
    }
    putWord(kSolidRecord);
    putWord(count);
    putWord(-2);
    flushIfFull();
}

void CKvSlideWriter::writeEnd()
{
    putWord(kEndRecord);
    flush();
}

int CKvSlideWriter::toSlideCoordinate(double value)
{
    if (!(value > -32768.0)) // also NaN
        return -32768;
    if (value >= 32767.0)
        return 32767;
    return KvRoundToInt(value);
}
