/*
 * Writes a drawing's current layout as a slide file of coloured lines, points and triangles. Save
 * sizes the slide from the job's paper and starts the drawing; BeginDeviceUpdate opens the file
 * and writes the header, and EndDeviceUpdate writes the end record and commits the file. In
 * between, the draw contexts share the device's writer: they turn geometry into slide pixels with
 * y upward, clip it to the view and put out a colour before the shapes that use it. The outcome
 * travels back to Save in m_written and m_error, since the update functions return nothing.
 */
#include "KvExportSLDDevice.h"

#include "KvDCRectClipper.h"
#include "KvExport.h"
#include "KvExportMessages.h"
#include "KvExportSettings.h"
#include "KvSafeFile.h"
#include "KvSlideWriter.h"

#include "ColorMapping.h"
#include "KvQtPainterUtils.h"
#include "KvSystemServices.h"
#include "KvView.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace
{
// Every clip mode: the context clips to the view's viewport and the device's plot area.
const int kClipModes = 15;

QString tr(const char* text)
{
    return QCoreApplication::translate("CKvExport", text);
}
} // namespace

// --- draw context -----------------------------------------------------------------------------

CKvExportSLDViewDrawContext::CKvExportSLDViewDrawContext(CKvSlideWriter* writer, int slideWidth,
                                                         int slideHeight)
    : CKvGsMetafileContext(false), m_writer(writer), m_slideWidth(slideWidth), m_slideHeight(slideHeight)
{
}

// The clipper belongs to the context, which makes it in its first BeginUpdate. The writer is the
// device's and is not deleted here.
CKvExportSLDViewDrawContext::~CKvExportSLDViewDrawContext()
{
    delete m_clipper;
}

void CKvExportSLDViewDrawContext::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    // Screen y grows downward, slide y upward: a screen point (x, y) lands at (x, H - y);
    // on a slide turned upside down at (W - x, y).
    CKvView* view = drawInfo.GetView();
    // On a slide of 200 by 100 the screen point (30, 10) lands at (30, 90), or at (170, 10) when
    // upside down. The half turn undoes the y flip, so only x is mirrored in that case.
    const double height = drawInfo.GetOutputHeight();
    const OdGeMatrix3d flip =
        m_upsideDown ? OdGeMatrix3d::translation(OdGeVector3d(m_slideWidth, 0.0, 0.0)) *
                           OdGeMatrix3d::scaling(OdGeVector3d(-1.0, 1.0, 1.0))
                     : OdGeMatrix3d::translation(OdGeVector3d(0.0, height, 0.0)) *
                           OdGeMatrix3d::scaling(OdGeVector3d(1.0, -1.0, 1.0));
    // Read from right to left: eye to screen, then the flip, then the inverse of the view's
    // correction matrix. It has to be stored before the base class begins its update with the same
    // drawInfo.
    if (view)
        drawInfo.SetEyeToOutputMatrix(view->GetCorrectionScreenMatrix().inverse() * flip *
                                      view->getEyeToScreenMatrix());
    CKvGsMetafileContext::BeginUpdate(drawInfo);

    // The clip rectangle: the view's viewport, within the slide (negative or too large
    // coordinates would be read as other records).
    OdGsDCRectDouble viewport(0.0, m_slideWidth, 0.0, m_slideHeight);
    // Without a view the rectangle stays the whole slide.
    if (view)
        view->getViewport(viewport);
    // The viewport's corners may come in either order, so the smaller and larger values are picked
    // out first.
    double minX = std::min(viewport.m_min.x, viewport.m_max.x);
    double maxX = std::max(viewport.m_min.x, viewport.m_max.x);
    // The viewport is in screen pixels (y downward), the geometry in slide pixels (y upward).
    double minY = height - std::max(viewport.m_min.y, viewport.m_max.y);
    // At a height of 100, a viewport from y 10 to 40 on the screen covers 60 to 90 on the slide.
    double maxY = height - std::min(viewport.m_min.y, viewport.m_max.y);
    if (m_upsideDown)
    {
        // The old minima are kept because they are overwritten before the new maxima are worked
        // out. At a width of 200, x from 20 to 50 becomes 150 to 180; at a height of 100, y from
        // 60 to 90 becomes 10 to 40.
        const double x0 = minX, y0 = minY;
        minX = m_slideWidth - maxX;
        maxX = m_slideWidth - x0;
        minY = height - maxY;
        maxY = height - y0;
    }
    // Pixels count from 0, so a slide 200 wide ends at 199. The upper limits are never below 0, as
    // std::clamp demands, because Save refuses a side under one pixel.
    minX = std::clamp(static_cast<double>(CKvSlideWriter::toSlideCoordinate(minX)), 0.0, m_slideWidth - 1.0);
    maxX = std::clamp(static_cast<double>(CKvSlideWriter::toSlideCoordinate(maxX)), 0.0, m_slideWidth - 1.0);
    minY = std::clamp(static_cast<double>(CKvSlideWriter::toSlideCoordinate(minY)), 0.0, m_slideHeight - 1.0);
    maxY = std::clamp(static_cast<double>(CKvSlideWriter::toSlideCoordinate(maxY)), 0.0, m_slideHeight - 1.0);
    // Made once and reused; the rectangle is set anew for each update. Until then prepareOutput
    // finds no clipper and lets nothing through.
    if (!m_clipper)
        m_clipper = new CKvDCRectClipper;
    m_clipper->m_rect = OdGsDCRect(static_cast<long>(minX), static_cast<long>(maxX), static_cast<long>(minY),
                                   static_cast<long>(maxY));
    m_clipper->m_clipper.set(OdGePoint2d(minX, minY), OdGePoint2d(maxX, maxY));

    KvQtPainterUtils::SetClip(view, this, nullptr, kClipModes);
}

void CKvExportSLDViewDrawContext::EndUpdate()
{
    // Boundaries still on the stack are removed before the base class ends the update, so that
    // none of them reaches the next one.
    while (HasClipBoundary())
        PopClipBoundary();
    CKvGsMetafileContext::EndUpdate();
}

// An indexed colour keeps its index, a true colour gets the nearest palette entry, and any other
// kind of colour becomes the foreground colour.
int CKvExportSLDViewDrawContext::SlideColorIndex(const OdCmEntityColor& color)
{
    if (color.isByACI())
        return color.colorIndex();
    if (!color.isByColor())
        return OdCmEntityColor::kACIforeground;
    // The closest standard colour; the slide's background is black.
    const ODCOLORREF* palette = odcmAcadDarkPalette();
    int best = OdCmEntityColor::kACIforeground;
    long bestDistance = -1;
    // Starts at 1 because index 0 means ByBlock and is no colour. Squared distances are enough for
    // comparing: red 5 off and green 5 off give 50. The strict comparison keeps the lowest index
    // on a tie, so pure red gives 1 and not 10.
    for (int i = 1; i < 256; ++i)
    {
        const long dr = long(ODGETRED(palette[i])) - color.red();
        const long dg = long(ODGETGREEN(palette[i])) - color.green();
        const long db = long(ODGETBLUE(palette[i])) - color.blue();
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Puts the current colour into the slide, where it holds for the shapes written after it.
void CKvExportSLDViewDrawContext::OnTraitsModifiedEx()
{
    if (m_writer)
        m_writer->writeColor(SlideColorIndex(GetEffectiveEntityColor()));
    InvalidateContextTraits();
}

void CKvExportSLDViewDrawContext::SaveTraits()
{
    if (!m_traitsValid)
        OnTraitsModifiedEx();
    // Set after the call, because OnTraitsModifiedEx ends by invalidating the context's traits.
    m_traitsValid = true;
}

// The gate that each drawing method passes before it writes. It stops output once the writer has
// failed, and writes a pending colour first so that the shape does not take the previous one's.
bool CKvExportSLDViewDrawContext::prepareOutput()
{
    if (!m_writer || m_writer->failed() || !m_clipper)
        return false;
    if (!m_traitsValid)
    {
        OnTraitsModifiedEx();
        m_traitsValid = true;
    }
    return true;
}

void CKvExportSLDViewDrawContext::polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList)
{
    // The arguments are tested before prepareOutput, so an empty call does not write a colour
    // either.
    if (numPoints < 1 || !vertexList || !prepareOutput())
        return;
    const CLiangBarsky2d& clip = m_clipper->m_clipper;
    if (numPoints == 1)
    {
        m_writer->writeClippedPoint(clip, OdGePoint2d(vertexList[0].x, vertexList[0].y));
        return;
    }
    // Four points give three segments; the line is not closed back to its first point. Depth is
    // dropped, as the slide is flat.
    for (OdInt32 i = 0; i + 1 < numPoints; ++i)
        m_writer->writeClippedSegment(clip, OdGePoint2d(vertexList[i].x, vertexList[i].y),
                                      OdGePoint2d(vertexList[i + 1].x, vertexList[i + 1].y));
}

void CKvExportSLDViewDrawContext::polylineOut(OdInt32 numPoints, const OdInt32* vertexIndexList)
{
    if (numPoints < 1 || !vertexIndexList || !prepareOutput())
        return;
    // Here the points are given as indices into the shared vertex list: 4, 7, 9 draws the segments
    // 4 to 7 and 7 to 9.
    const OdGePoint3d* vertices = vertexDataList();
    const CLiangBarsky2d& clip = m_clipper->m_clipper;
    if (numPoints == 1)
    {
        const OdGePoint3d& p = vertices[vertexIndexList[0]];
        m_writer->writeClippedPoint(clip, OdGePoint2d(p.x, p.y));
        return;
    }
    for (OdInt32 i = 0; i + 1 < numPoints; ++i)
    {
        const OdGePoint3d& a = vertices[vertexIndexList[i]];
        const OdGePoint3d& b = vertices[vertexIndexList[i + 1]];
        m_writer->writeClippedSegment(clip, OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y));
    }
}

// Takes three indices into the shared vertex list. The normal is not used, so the triangle gets
// the plain current colour without shading.
void CKvExportSLDViewDrawContext::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d*)
{
    if (!vertexIndices || !prepareOutput())
        return;
    const OdGePoint3d* vertices = vertexDataList();
    const OdGePoint3d& a = vertices[vertexIndices[0]];
    const OdGePoint3d& b = vertices[vertexIndices[1]];
    const OdGePoint3d& c = vertices[vertexIndices[2]];
    m_writer->writeClippedTriangle(m_clipper->m_clipper, OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y),
                                   OdGePoint2d(c.x, c.y));
}

// --- device -----------------------------------------------------------------------------------

CKvExportSLDDevice::CKvExportSLDDevice() = default;

CKvExportSLDDevice::~CKvExportSLDDevice()
{
    // The writer goes before the file it writes to. A file still held here belongs to an update
    // that did not reach its end, so it is cancelled and not committed.
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
}

CKvViewDrawContext* CKvExportSLDDevice::CreateDrawContext(int, void*, int) const
{
    // The context borrows the writer and copies the size, so it must be made after
    // BeginDeviceUpdate. When the file could not be opened the writer is null, and the context
    // draws nothing.
    CKvExportSLDViewDrawContext* context = new CKvExportSLDViewDrawContext(m_writer.get(), m_width, m_height);
    context->SetUpsideDown(m_upsideDown);
    return context;
}

void CKvExportSLDDevice::BeginDeviceUpdate()
{
    m_written = false;
    m_file.reset(new KvSafeFile::File(m_fileName.toQString()));
    if (!m_file->open())
    {
        m_error =
            tr("The slide file %1 cannot be written: %2").arg(m_fileName.toQString(), m_file->errorText());
        // A null file tells EndDeviceUpdate that there is nothing to finish, and the reason stays
        // in m_error for Save.
        m_file.reset();
        return;
    }
    m_writer.reset(new CKvSlideWriter(m_file.get()));
    m_writer->writeHeader(m_width, m_height);
}

void CKvExportSLDDevice::EndDeviceUpdate()
{
    if (!m_file)
        return;
    bool complete = false;
    // An interrupted drawing gets no end record and stays incomplete, so the commit below is not
    // tried.
    if (m_writer && !IsUpdateInterrupted())
    {
        m_writer->writeEnd();
        complete = m_writer->flush();
    }
    // Released before the file is committed or cancelled, while the file it points to still
    // exists.
    m_writer.reset();
    // A cancelled or failed slide leaves the user's existing file as it was.
    if (complete && m_file->commit())
        m_written = true;
    else
    {
        // An interruption is not reported as a write error. The file's error text is read before
        // cancelWriting and before the file is let go.
        if (!IsUpdateInterrupted())
            m_error = tr("The slide file %1 cannot be written: %2")
                          .arg(m_fileName.toQString(), m_file->errorText());
        m_file->cancelWriting();
    }
    m_file.reset();
}

// True only when the slide was committed. Otherwise m_error holds the reason, except for null
// settings, which fail without a text.
bool CKvExportSLDDevice::Save(const CKvExportSettings* settings)
{
    m_error.clear();
    m_written = false;
    if (!settings)
        return false;
    m_fileName = settings->GetFileName();

    // The slide is the paper in whole pixels; the format holds at most 32767 a side.
    const QRectF paper = settings->GetPaper(OdDbPlotSettings::kPixels).paper();
    // The paper's sides may be negative, so only their size counts: -296.6 gives 297, while 0.4
    // gives 0 and is refused below.
    const double width = std::round(std::fabs(paper.width()));
    const double height = std::round(std::fabs(paper.height()));
    // Written as a negated comparison so that a side that is not a number is refused too.
    if (!(width >= 1.0) || !(height >= 1.0))
    {
        m_error = tr("The slide cannot be sized: the job has no paper or no resolution.");
        return false;
    }
    // Tested before the cast to 16 bits: 40000 would still fit the unsigned type but not the slide
    // format.
    if (width > CKvSlideWriter::kMaxSide || height > CKvSlideWriter::kMaxSide)
    {
        m_error = tr("The slide would be %1 by %2 pixels; a slide holds at most %3 pixels a side.")
                      .arg(width)
                      .arg(height)
                      .arg(CKvSlideWriter::kMaxSide);
        return false;
    }
    m_width = static_cast<OdUInt16>(width);
    m_height = static_cast<OdUInt16>(height);
    m_aspectRatio = width / height;
    // The draw contexts copy this flag when they are made, so it has to be set before the drawing
    // starts.
    m_upsideDown = settings->GetPlotRotation() == OdDbPlotSettings::k180degrees ||
                   settings->GetPlotRotation() == OdDbPlotSettings::k270degrees;

    // The rectangle runs from y = height at the bottom to 0 at the top, the downward screen y that
    // BeginUpdate turns round.
    onSize(OdGsDCRectDouble(OdGePoint2d(0.0, height), OdGePoint2d(width, 0.0)));
    // The job's abort flag stops the drawing (a cancel then reaches the caller).
    std::unique_ptr<CKvDevicePlotFlagSetter> abortable;
    // The present plot-generation state is passed back in, so only the abort flag is new. The
    // setter lives until Save returns and so covers the whole drawing.
    if (settings->GetAbortFlag())
        abortable.reset(new CKvDevicePlotFlagSetter(this, CKvDevicePlotFlagSetter::IsPlotGeneration(this),
                                                    settings->GetAbortFlag()));
    OdDbDatabase* database = settings->GetDatabase();
    // The drawing's current layout is drawn, not a layout named by the job; without a database the
    // id is null.
    InitializeLayout(database ? database->currentLayoutId() : OdDbObjectId::kNull);
    UpdateAndDestroyLayout(width, height);
    // Reached without a text when the update neither committed a file nor gave a reason, so that
    // the caller still has something to show.
    if (!m_written && m_error.isEmpty())
        m_error = tr("The layout of the drawing cannot be drawn.");
    return m_written;
}

// --- the export road --------------------------------------------------------------------------

bool CKvExport::ExportToSLD(const CKvExportSettings& settings)
{
    // One device serves one export, so its file, writer and error text end with this call.
    CKvExportSLDDevice device;
    return KvExportMessages::saveOrReport(device, settings);
}
