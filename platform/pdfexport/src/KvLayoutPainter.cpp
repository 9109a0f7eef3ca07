// Paints a layout on a page through the render library's QPainter context, as the export
// modules draw their pages.

#include "KvLayoutPainter.h"

#include "KvBitmapDevices.h"
#include "KvDevicePlotFlagSetter.h"
#include "KvExportSettings.h"
#include "KvGDIContext.h"

#include "DbDatabase.h"
#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "KvAbstractViewPE.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace
{
// The QPainter context of a page: text of line fonts, drawn as strokes, is also laid under
// them as invisible text, so that the page's text can be searched and copied.
class PdfPageContext : public CKvGDIFullScreenContext
{
public:
    void textOut(const CKvTextRun& text) override
    {
        CKvGDIFullScreenContext::textOut(text);
        QPainter* painter = GetPainter();
        if (!text.lineFont || !painter || text.text.isEmpty())
            return;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(100);
        const double capHeight = QFontMetricsF(font).capHeight();
        if (!(capHeight > 0.0))
            return;
        // The text frame has y up and one unit a capital's height; the font's y is downward.
        const OdGeMatrix3d& m = text.textToOutput;
        const QTransform toOutput(m.entry[0][0], m.entry[1][0], m.entry[0][1], m.entry[1][1], m.entry[0][3],
                                  m.entry[1][3]);
        const double s = 1.0 / capHeight;
        painter->save();
        painter->setTransform(QTransform::fromScale(s, -s) * toOutput, true);
        painter->setPen(QColor(0, 0, 0, 0));
        painter->setFont(font);
        painter->drawText(QPointF(0, 0), QString::fromWCharArray(text.text.c_str(), text.text.getLength()));
        painter->restore();
    }
};

// A device that draws each view with the page's context on the painter it is given.
class PdfPageDevice : public CKvGDIBitmapDevice
{
public:
    void addRef() override {}
    void release() override {}
    bool CreatePainter() override { return GetPainter() != nullptr; }
    void DestroyPainter() override {}
    CKvViewDrawContext* CreateGDIContext() const override
    {
        PdfPageContext* context = new PdfPageContext;
        context->SetPainter(GetPainter());
        context->SetProgressor(GetProgressor());
        return context;
    }
};

// The page setup to draw a layout with: its own, or its extents fitted and centred, on the
// page's paper (the page is the paper as the layout turns it, so it is not turned again;
// a plot turned upside down keeps its rotation, which turns the drawing).
OdDbPlotSettingsPtr pageSetupOf(const OdDbLayout& layout, bool zoomToExtents, const OdGsPageParams& page)
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->copyFrom(&layout);
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kMillimeters);
    const bool upsideDown = layout.plotRotation() == OdDbPlotSettings::k180degrees ||
                            layout.plotRotation() == OdDbPlotSettings::k270degrees;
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

void KvPaintLayout(QPainter& painter, const OdDbObjectId& layoutId, const OdGsPageParams& pageParams,
                   bool zoomToExtents, bool clipViewports, int dpi)
{
    const OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead));
    const OdDbPlotSettingsPtr settings = pageSetupOf(*layout, zoomToExtents, pageParams);
    CKvExportSettings job(layoutId, settings.get(), CKvString(), true, nullptr);
    job.SetDPI(dpi, dpi);
    job.EnableClipping(clipViewports);
    const OdGsPageParams& p = pageParams;
    const QRectF sheet(0.0, 0.0, p.getPaperWidth(), p.getPaperHeight());
    const QRectF printable(p.getLeftMargin(), p.getTopMargin(),
                           p.getPaperWidth() - p.getLeftMargin() - p.getRightMargin(),
                           p.getPaperHeight() - p.getTopMargin() - p.getBottomMargin());
    job.SetPaper(CKvExportSettings::Paper(sheet, printable, OdDbPlotSettings::kMillimeters));

    // The layout is drawn as the current one (a model layout keeps only its active view).
    OdDbDatabase* database = layout->database();
    const OdDbObjectId current = database->currentLayoutId();
    struct CurrentLayout
    {
        OdDbDatabase* database;
        OdDbObjectId restore;
        ~CurrentLayout()
        {
            if (database->currentLayoutId() != restore)
                database->setCurrentLayout(restore);
        }
    } keep{database, current};
    if (current != layoutId)
        database->setCurrentLayout(layoutId);

    // The model layout shows its active view: aimed at the plot area while the page is drawn,
    // then put back as it was.
    struct ModelView
    {
        OdDbObjectPtr viewport;
        OdAbstractViewPEPtr view;
        OdGePoint3d target;
        OdGeVector3d direction, up;
        double width = 0.0, height = 0.0;
        bool perspective = false;
        ~ModelView()
        {
            if (!view.isNull())
                view->setView(viewport.get(), target, direction, up, width, height, perspective);
        }
    } model;
    if (layout->getBlockTableRecordId() == database->getModelSpaceId())
    {
        OdDbViewportTablePtr table = database->getViewportTableId().safeOpenObject(OdDb::kForRead);
        model.viewport = table->getAt(OD_T("*Active")).openObject(OdDb::kForWrite);
        model.view = OdAbstractViewPE::cast(model.viewport.get());
        if (!model.view.isNull())
        {
            model.target = model.view->target(model.viewport.get());
            model.direction = model.view->direction(model.viewport.get());
            model.up = model.view->upVector(model.viewport.get());
            model.width = model.view->fieldWidth(model.viewport.get());
            model.height = model.view->fieldHeight(model.viewport.get());
            model.perspective = model.view->isPerspective(model.viewport.get());
            job.AimLayoutView();
        }
    }

    PdfPageDevice device;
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
