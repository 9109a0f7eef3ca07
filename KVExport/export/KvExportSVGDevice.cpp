#include "KvExportSVGDevice.h"

#include "KvThreadUtils.h"

#include "KvExport.h"
#include "KvExportMessages.h"
#include "KvExportSettings.h"
#include "KvLayoutBackground.h"
#include "KvSafeFile.h"

#include "Gi/GiContextForDbDatabase.h"
#include "KvGDIContext.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("CKvExport", text);
}
} // namespace

CKvExportSVGDevice::CKvExportSVGDevice()
{
    // The drawing reports to the task the export runs in.
    SetProgressor(KvThreadUtils::Task::GetStaticProgressor());
}

CKvExportSVGDevice::~CKvExportSVGDevice()
{
    if (m_file)
        m_file->cancelWriting();
}

CKvViewDrawContext* CKvExportSVGDevice::CreateGDIContext() const
{
    CKvViewDrawContext* context = CKvPaintedFileDeviceT<CKvPlotterBitmapDevice>::CreateGDIContext();
    if (CKvGDIContext* gdi = dynamic_cast<CKvGDIContext*>(context))
    {
        gdi->SetDisableSmallObjectsAsPoints(true);
        // Text drawn as strokes stays searchable in the file.
        gdi->SetSearchableLineText(true);
    }
    return context;
}

bool CKvExportSVGDevice::Save(const CKvExportSettings* settings)
{
    m_error.clear();
    m_painted = false;
    if (!settings)
        return false;
    const QString path = settings->GetFileName().toQString();

    double dpiX = 300.0, dpiY = 300.0;
    settings->GetDPI(dpiX, dpiY);
    m_generator.setResolution(static_cast<int>(std::max(dpiX, dpiY)));

    const OdDbObjectId layoutId = settings->GetLayoutId();
    SetBackground(KvLayoutBackground::hostBackground(layoutId));

    const OdGsDCRectDouble paper = settings->GetDCPaperRect();
    const double w = std::fabs(paper.m_max.x - paper.m_min.x);
    const double h = std::fabs(paper.m_max.y - paper.m_min.y);
    const int W = static_cast<int>(w);
    const int H = static_cast<int>(h);
    if (W < 1 || H < 1 || !std::isfinite(w) || !std::isfinite(h))
    {
        m_error = tr("The SVG file %1 cannot be sized: the job has no paper or no resolution.").arg(path);
        return false;
    }

    m_file.reset(new KvSafeFile::File(path));
    if (!m_file->open())
    {
        m_error = tr("The SVG file %1 cannot be written: %2").arg(path, m_file->errorText());
        m_file.reset();
        return false;
    }
    m_generator.setOutputDevice(m_file.get());

    onSize(OdGsDCRect(0, W, H, 0));
    InitializeLayout(layoutId);
    OdSmartPtr<OdGiContextForDbDatabase> context;
    settings->SetupDeviceForPrinting(this, context);
    if (!context.isNull())
        context->setPlotGeneration(true);
    setLogicalPalette(GetPalette(), 256);
    setBackgroundColor(GetBackground());
    if (!context.isNull())
        context->setPaletteBackground(GetBackground());
    m_generator.setSize(QSize(W, H));
    m_generator.setViewBox(QRect(0, 0, W, H));
    // A plot changes the painter's state between most of its strokes and is mostly
    // coordinates: the markup that says the same in fewer bytes.
    m_generator.setCompactMarkup(true);
    SetUsePlotTransparency(settings->UsePlotTransparency());

    // A throw leaves the temporary file to the destructor, which discards it.
    UpdateAndDestroyLayout(w, h);

    // The generator writes the document while it is drawn; the file is complete only once
    // painting ended with every write taken.
    const bool complete = m_painted && !IsUpdateInterrupted() && !m_generator.writeFailed() &&
                          m_file->error() == QFileDevice::NoError;
    if (!complete || !m_file->commit())
    {
        m_error = tr("The SVG file %1 cannot be written: %2").arg(path, m_file->errorText());
        m_file->cancelWriting();
        m_file.reset();
        return false;
    }
    m_file.reset();
    return true;
}

bool CKvExport::ExportToSVG(const CKvExportSettings& settings)
{
    CKvExportSVGDevice device;
    return KvExportMessages::saveOrReport(device, settings);
}
