/*
 * Presents the SVG engine as a paint device: the settings live in the engine, and metric derives
 * from them the sizes a painter asks for. Size, view box, resolution, device and markup style must
 * be set before painting begins, since the setters ignore calls while the engine is active.
 */
#include "KvSvgGenerator.h"

#include "KvSvgPaintEngine.h"

#include <QtMath>

CKvSvgGenerator::CKvSvgGenerator() : m_engine(new CKvSvgPaintEngine) {}

// Defined here, where the engine's type is complete, as the unique_ptr needs it to delete the
// engine.
CKvSvgGenerator::~CKvSvgGenerator() = default;

QSize CKvSvgGenerator::size() const
{
    return m_engine->size;
}

void CKvSvgGenerator::setSize(const QSize& size)
{
    if (!m_engine->isActive())
        m_engine->size = size;
}

QRect CKvSvgGenerator::viewBox() const
{
    return m_engine->viewBox.toRect();
}

void CKvSvgGenerator::setViewBox(const QRect& viewBox)
{
    if (!m_engine->isActive())
        m_engine->viewBox = QRectF(viewBox);
}

int CKvSvgGenerator::resolution() const
{
    return m_engine->resolution;
}

void CKvSvgGenerator::setResolution(int dpi)
{
    // The resolution divides in metric and in the document's size, so zero and negative values are
    // ignored.
    if (!m_engine->isActive() && dpi > 0)
        m_engine->resolution = dpi;
}

void CKvSvgGenerator::setOutputDevice(QIODevice* device)
{
    if (!m_engine->isActive())
        m_engine->device = device;
}

void CKvSvgGenerator::setCompactMarkup(bool compact)
{
    if (!m_engine->isActive())
        m_engine->compactMarkup = compact;
}

bool CKvSvgGenerator::compactMarkup() const
{
    return m_engine->compactMarkup;
}

bool CKvSvgGenerator::writeFailed() const
{
    return m_engine->failed();
}

QPaintEngine* CKvSvgGenerator::paintEngine() const
{
    return m_engine.get();
}

int CKvSvgGenerator::metric(PaintDeviceMetric metric) const
{
    const QSize size = m_engine->size;
    const int dpi = m_engine->resolution;
    switch (metric)
    {
    case PdmDepth:
        return 32;
    case PdmWidth:
        return size.width();
    case PdmHeight:
        return size.height();
    case PdmWidthMM:
        // Pixels to whole millimetres: 1000 pixels at 96 dpi are 264.58, reported as 265.
        return qRound(size.width() * 25.4 / dpi);
    case PdmHeightMM:
        return qRound(size.height() * 25.4 / dpi);
    case PdmNumColors:
        // The largest int, as the colours of 32 bits do not fit one.
        return 0x7fffffff;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
