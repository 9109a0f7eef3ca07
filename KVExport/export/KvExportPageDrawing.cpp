// Plots a layout on an export module's page: the page setup on the module's paper, the device
// template set up for printing, each view drawn by a draw context of the module's.

#include "KvExportPageDrawing.h"

#include "KvBitmapDevices.h"
#include "KvDevicePlotFlagSetter.h"
#include "KvExportSettings.h"
#include "KvGDIContext.h"

#include "DbDatabase.h"
#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"

#include <QPainter>

#include <cmath>

namespace
{
// A device that draws each view on the module's painter with a context the module makes.
class CKvModulePageDevice : public CKvGDIBitmapDevice
{
public:
    explicit CKvModulePageDevice(const CKvPageDrawing::ContextMaker& makeContext) : m_makeContext(makeContext)
    {
    }
    void addRef() override {}
    void release() override {}
    bool CreatePainter() override { return GetPainter() != nullptr; }
    void DestroyPainter() override {}
    CKvViewDrawContext* CreateGDIContext() const override
    {
        CKvGDIFullScreenContext* context = m_makeContext ? m_makeContext() : new CKvGDIFullScreenContext;
        context->SetPainter(GetPainter());
        context->SetProgressor(GetProgressor());
        return context;
    }

private:
    const CKvPageDrawing::ContextMaker& m_makeContext;
};

// The page setup to plot a page with: the given one (or its extents fitted and centred) on the
// page's paper (the page is the paper as the page setup turns it, so it is not turned again;
// a plot turned upside down keeps that turn, which turns the drawing).
OdDbPlotSettingsPtr onPaper(const OdDbPlotSettings& pageSetup, bool zoomToExtents, const OdGsPageParams& page)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->copyFrom(&pageSetup);
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kMillimeters);
    const bool upsideDown = pageSetup.plotRotation() == OdDbPlotSettings::k180degrees ||
                            pageSetup.plotRotation() == OdDbPlotSettings::k270degrees;
    validator->setPlotRotation(settings.get(), upsideDown ? OdDbPlotSettings::k180degrees : OdDbPlotSettings::k0degrees);
    validator->setPlotPaperSize(settings.get(), page.getPaperWidth(), page.getPaperHeight());
    validator->setPlotPaperMargins(settings.get(), page.getLeftMargin(), page.getTopMargin(),
                                   page.getRightMargin(), page.getBottomMargin());
    if (zoomToExtents)
    {
        validator->setPlotType(settings.get(), OdDbPlotSettings::kExtents);
        validator->setUseStandardScale(settings.get(), true);
        validator->setStdScaleType(settings.get(), OdDbPlotSettings::kScaleToFit);
        validator->setPlotCentered(settings.get(), true);
    }
    return settings;
}
} // namespace

CKvExportPageDrawing::CKvExportPageDrawing(const CKvExportSettings& job, PageSetups pageSetups)
    : m_job(job), m_pageSetups(pageSetups)
{
}

void CKvExportPageDrawing::drawPage(QPainter& painter, const CKvPageRequest& request,
                                    const ContextMaker& makeContext) const
{
    const OdDbObjectId& layoutId = request.layoutId;
    const OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead));
    const OdDbPlotSettings* pageSetup = layout.get();
    OdArray<OdDbPlotSettingsPtr> jobPageSetups;
    if (m_pageSetups == kJobPageSetups)
    {
        m_job.GetPlotSettingsArray(jobPageSetups);
        OdArray<OdDbObjectId> layoutIds;
        m_job.GetLayoutIdArray(layoutIds);
        if (layoutIds.size() >= 2 && jobPageSetups.size() == layoutIds.size() &&
            request.index < layoutIds.size())
            pageSetup = jobPageSetups[request.index].get();
        else if (layoutId == m_job.GetLayoutId() && m_job.GetPlotSettings())
            pageSetup = m_job.GetPlotSettings();
    }
    const OdGsPageParams& p = request.page;
    const OdDbPlotSettingsPtr settings = onPaper(*pageSetup, request.zoomToExtents, p);
    CKvExportSettings job(layoutId, settings.get(), CKvString(), true, nullptr);
    job.SetDPI(request.dpi, request.dpi);
    // Long pages show their progress; a page drawn beside others has a progressor of its own.
    job.SetProgressor(request.progressor ? request.progressor : m_job.GetProgressor());
    job.EnableClipping(request.clipViewports);
    const QRectF sheet(0.0, 0.0, p.getPaperWidth(), p.getPaperHeight());
    const QRectF printable(p.getLeftMargin(), p.getTopMargin(),
                           p.getPaperWidth() - p.getLeftMargin() - p.getRightMargin(),
                           p.getPaperHeight() - p.getTopMargin() - p.getBottomMargin());
    job.SetPaper(CKvExportSettings::Paper(sheet, printable, OdDbPlotSettings::kMillimeters));

    // The model layout shows its active view, aimed at the plot area: the job aims a copy of
    // the view that it holds, so the drawing (its current layout, its views) is only read and
    // other pages can be drawn at the same time.
    OdDbDatabase* database = layout->database();
    if (layout->getBlockTableRecordId() == database->getModelSpaceId())
        job.AimLayoutViewCopy();

    CKvModulePageDevice device(makeContext);
    device.SetPainter(&painter);
    device.SetBackground(ODRGB(255, 255, 255));
    device.onSize(job.GetDCPaperRect());
    // A page is a plot: layers that do not plot are left out.
    CKvDevicePlotFlagSetter plotting(&device, true);
    OdGiContextForDbDatabasePtr context;
    job.SetupDeviceForPrinting(&device, context);
    plotting.InvalidatePlotDependents();
    const OdGsDCRectDouble rect = job.GetDCPaperRect();
    try
    {
        device.Update(std::fabs(rect.m_max.x - rect.m_min.x), std::fabs(rect.m_max.y - rect.m_min.y), false);
    }
    catch (...)
    {
        device.DestroyLayout();
        throw;
    }
    device.DestroyLayout();
}

bool CKvExportPageDrawing::drawsPagesConcurrently() const
{
    return true;
}

KvProgressorUtils::Progressor* CKvExportPageDrawing::progressor() const
{
    return m_job.GetProgressor();
}
