/*
 * Renders a preview page into an in-memory image. CreatePainter sizes and clears the image and
 * opens a QPainter on it; the context factories read that painter, so they belong between
 * CreatePainter and DestroyPainter. EndDeviceUpdate lays the stamp over the drawn page, and the
 * image outlives the painter for GetImage.
 */
#include "KvPreviewBitmapDevice.h"

#include "KvPreviewDrawContexts.h"
#include "KvPreviewPlotter.h"

#include "KvSystemServices.h"
#include "OdAlloc.h"

#include <QPainter>

namespace
{
const OdUInt8 kPreviewDebugOverlay = 0x80;
}

// The scale and the flag are kept by address, so later changes to the caller's variables take
// effect here; both must outlive the device.
CKvPreviewBitmapDevice::CKvPreviewBitmapDevice(CKvPreviewPlotter* plotter, double& previewScale,
                                               bool& hwAcceleration)
    : m_plotter(plotter), m_previewScale(&previewScale), m_hwAcceleration(&hwAcceleration)
{
}

CKvPreviewBitmapDevice::~CKvPreviewBitmapDevice()
{
    // m_image is declared after m_painter and is therefore destroyed first; ending the painter
    // here keeps it from outliving the image it paints on.
    CKvPreviewBitmapDevice::DestroyPainter();
}

void* CKvPreviewBitmapDevice::operator new(std::size_t size)
{
    void* memory = ::odrxAlloc(size);
    // A null result must become an exception, or the constructor would run on a null address.
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void CKvPreviewBitmapDevice::operator delete(void* memory)
{
    ::odrxFree(memory);
}

void CKvPreviewBitmapDevice::addRef()
{
    ++m_references;
}

void CKvPreviewBitmapDevice::release()
{
    // The count starts at 0, so the first owner has to call addRef before any release: one addRef
    // and one release take it 0, 1, 0 and delete the device.
    if (--m_references == 0)
        delete this;
}

void CKvPreviewBitmapDevice::BeginDeviceUpdate()
{
    CKvPlotterBitmapDevice::BeginDeviceUpdate();
}

void CKvPreviewBitmapDevice::EndDeviceUpdate()
{
    if (QPainter* painter = GetPainter())
    {
        m_plotter->PrintPrintStamp(painter);
        if (GetKvSystemServices()->previewFlags() & kPreviewDebugOverlay)
            drawDebugOverlay(*painter);
    }
    CKvPlotterBitmapDevice::EndDeviceUpdate();
}

void CKvPreviewBitmapDevice::drawDebugOverlay(QPainter& painter) const
{
    OdGePoint3d target;
    OdGeVector3d direction, up;
    double fieldWidth = 0.0, fieldHeight = 0.0;
    bool perspective = false;
    m_plotter->GetExportSettingsCopy().GetViewParameters(target, direction, up, fieldWidth, fieldHeight,
                                                         perspective);
    const double width = GetDeviceWidth();
    const double height = GetDeviceHeight();
    painter.setPen(
        QPen(QBrush(QColor::fromRgbF(0, 0, 0, 0.5)), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Six significant digits: 297.0 gives "297", 1234567 gives "1.23457e+06".
    auto number = [](double value) { return QString::number(value, 'g', 6); };
    const QString text =
        QStringLiteral("CKvPreviewPlotter\nviewTarget: %1  %2\nfield: %3  %4\nbitmap: %5  %6")
            .arg(number(target.x), number(target.y), number(fieldWidth), number(fieldHeight), number(width),
                 number(height));
    painter.drawText(QRectF(5, 5, width - 10, height - 10), Qt::AlignRight | Qt::AlignTop, text);
    painter.setPen(Qt::NoPen);
}

const QImage* CKvPreviewBitmapDevice::GetImage() const
{
    // Points at the member itself, so it is valid only while the device lives, and the next
    // CreatePainter clears the picture behind it.
    return m_image.isNull() ? nullptr : &m_image;
}

bool CKvPreviewBitmapDevice::CreatePainter()
{
    // Deletes a painter left from an earlier call, ending its work before m_image can be replaced
    // below.
    m_painter.reset(new QPainter);
    QPainter* painter = m_painter.get();
    SetPainter(painter);
    const int w = qRound(GetDeviceWidth());
    const int h = qRound(GetDeviceHeight());
    if (m_image.isNull() || m_image.width() != w || m_image.height() != h ||
        m_image.format() != QImage::Format_RGB32)
        m_image = QImage(w, h, QImage::Format_RGB32);
    // A size of zero or a failed allocation leaves the image null.
    if (m_image.isNull())
        return false;
    // A reused image still shows the previous page, so it is filled each time.
    const ODCOLORREF bg = GetBackground();
    m_image.fill(QColor(ODGETRED(bg), ODGETGREEN(bg), ODGETBLUE(bg)));
    if (!painter->begin(&m_image))
        return false;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    return true;
}

void CKvPreviewBitmapDevice::DestroyPainter()
{
    if (!m_painter)
        return;
    // Painting ends with the painter.
    SetPainter(nullptr);
    // The base dropped its pointer first, so it never holds a deleted painter.
    m_painter.reset();
}

void CKvPreviewBitmapDevice::AdjustBeforeUpdate(CKvViewDrawContext& context, CKvViewDrawInfo& info,
                                                CKvView& view)
{
    m_plotter->AdjustBeforeUpdate(*this, context, info, view);
}

void CKvPreviewBitmapDevice::AdjustPreviewDrawContext(CKvViewDrawContext* context) const
{
    if (!context)
        return;
    context->SetPlotTransparency(UsePlotTransparency());
    context->SetHardwareAcceleration(*m_hwAcceleration);
}

CKvViewDrawContext* CKvPreviewBitmapDevice::CreateGDIContext() const
{
    CKvPreviewGDIFullScreenContext* context = new CKvPreviewGDIFullScreenContext;
    context->SetPainter(GetPainter());
    context->SetUseTextAntialiasing(GetUseTextAntialiasing());
    context->SetProgressor(GetProgressor());
    // The scale is copied now; a later change reaches only contexts created after it.
    context->setLwScaleOverride(previewScale());
    return context;
}

CKvViewDrawContext* CKvPreviewBitmapDevice::CreateGLContext() const
{
    CKvPreviewGLPrintContext* context = new CKvPreviewGLPrintContext(GetPainter());
    context->SetProgressor(GetProgressor());
    context->setLwScaleOverride(previewScale());
    return context;
}
