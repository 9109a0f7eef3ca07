// Setting a drawing device up for a job: views, shading, plot styles, view and clip region.

#include "KvExportSettings.h"

#include "DbLayout.h"
#include "DbViewport.h"
#include "Gi/GiContextForDbDatabase.h"
#include "Gs/GsClientViewInfo.h"
#include "KvBitmapDevices.h"
#include "KvDatabase.h"
#include "KvFileBuf.h"
#include "KvProgressorUtils.h"
#include "KvSystemServices.h"
#include "KvVectorizeDevice.h"
#include "KvView.h"

#include "KvLayoutBackground.h"
#include "KvProgressorUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>

namespace
{
using KvLayoutBackground::isModelLayout;

// The render mode of a shade-plot type; false for the types that keep the view's mode.
bool renderModeOf(int shadePlot, OdGsView::RenderMode& mode)
{
    // A false answer leaves mode untouched, so the caller must not use it then.
    switch (shadePlot)
    {
    case OdDbPlotSettings::kWireframe:
        mode = OdGsView::kWireframe;
        return true;
    case OdDbPlotSettings::kHidden:
        mode = OdGsView::kHiddenLine;
        return true;
    case OdDbPlotSettings::kRendered:
        mode = OdGsView::kGouraudShaded;
        return true;
    default:
        return false;
    }
}
} // namespace

// Prepares the device in a fixed order: views of the layout, lineweight scale, progressor, removal
// of unwanted model views, then shading, plot styles, view and clip region. Shading and view come
// after the removal so that they work on the views that are really drawn. The context is handed
// back to the caller and may be null when the device's context is of another type.
void CKvExportSettings::SetupDeviceForPrinting(CKvVectorizeDevice* device,
                                               OdSmartPtr<OdGiContextForDbDatabase>& context) const
{
    // Views left from an earlier layout would otherwise be counted and drawn with the new ones.
    device->eraseAllViews();
    device->InitializeLayout(GetLayoutId());
    context = OdGiContextForDbDatabase::cast(device->userGiContext());
    // Lineweights are millimetres on paper: a device that has not given its own output scale
    // draws them at the job's resolution, times the plot scale when the page setup scales
    // them; a page setup that does not print them makes every pen a hairline.
    if (!(device->GetPixelPerMM() > 0.0) && m_dpi.x > 0.0)
    {
        const OdDbPlotSettings* settings = GetPlotSettings();
        // At 600 dpi this is 600 / 25.4 = 23.6 pixels per millimetre; with scaled lineweights and
        // a plot scale of 0.5 it drops to 11.8. A job scaled to fit keeps the unscaled value.
        double perMm = m_dpi.x / 25.4;
        if (settings && settings->scaleLineweights() && !m_scaledToFit && m_scale > 0.0)
            perMm *= m_scale;
        device->SetPixelPerMM(m_printLineweights ? perMm : 0.0);
    }
    // A device without a progressor of its own reports to the job's.
    KvProgressorUtils::Progressible* progressible = dynamic_cast<KvProgressorUtils::Progressible*>(device);
    if (progressible && !progressible->GetProgressor())
        progressible->SetProgressor(m_progressor);

    // A model-space job keeps only the view of the model layout's active viewport. The job's
    // own layout decides, not the drawing's current one: a plot may draw a layout that is not
    // current, and its views must not be taken for those of another layout.
    const CKvDatabase* database = CKvDatabase::cast(GetDatabase()).get();
    const OdDbLayoutPtr layout = OdDbLayout::cast(GetLayoutId().openObject(OdDb::kForRead));
    if (database && !layout.isNull() && isModelLayout(*layout))
    {
        const OdDbObjectId active = database->GetActiveViewportId(GetLayoutId());
        int index = 0;
        // Erasing a view moves the later ones down, so the index advances only past a view that
        // stays. With views A, B, C and B active, A goes at index 0, B is then found at 0 and
        // kept, and C goes at 1. An empty slot is stepped over, or the loop would not end.
        while (index < device->numViews())
        {
            OdGsView* view = device->viewAt(index);
            OdGsClientViewInfo info;
            if (view)
                view->clientViewInfo(info);
            if (view && info.viewportObjectId != active)
                device->eraseView(view);
            else
                ++index;
        }
    }

    SetupShadePlotType(device, GetLayoutId(), GetPlotSettings());
    SetupPlotstyles(context.get());
    SetupView(device);
    SetupClipRegion(device);
}

void CKvExportSettings::SetupShadePlotType(OdGsDevice* device, OdDbObjectId layoutId) const
{
    SetupShadePlotType(device, layoutId, GetPlotSettings());
}

// Chooses the render mode of each view. In model space the page setup decides for all views; on a
// paper layout each viewport brings its own shade-plot type, and the page setup can only hide
// lines in the overall viewport. Views without a usable source keep their mode.
void CKvExportSettings::SetupShadePlotType(OdGsDevice* device, OdDbObjectId layoutId,
                                           const OdDbPlotSettings* settings)
{
    if (!device)
        return;
    const OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead));
    for (int i = 0; i < device->numViews(); ++i)
    {
        OdGsView* view = device->viewAt(i);
        if (!view)
            continue;
        const CKvView* kvView = CKvView::cast(view).get();
        if (kvView && kvView->IsOverall())
            continue;

        // renderModeOf answers false for this value, so a view for which nothing else is chosen
        // stays as it is.
        int shadePlot = OdDbPlotSettings::kAsDisplayed;
        if (!layout.isNull() && settings && isModelLayout(*layout))
        {
            shadePlot = settings->shadePlot();
        }
        else
        {
            OdGsClientViewInfo info;
            view->clientViewInfo(info);
            const OdDbViewportPtr viewport =
                OdDbViewport::cast(info.viewportObjectId.openObject(OdDb::kForRead));
            // The view's object is not a viewport entity, or cannot be opened, so there is no type
            // to read.
            if (viewport.isNull())
                continue;
            // The page setup's hidden-line switch wins here. Otherwise a rendered overall viewport
            // keeps its present mode, and other types are applied as usual.
            if (!layout.isNull() && info.viewportObjectId == layout->overallVportId())
            {
                if (settings && settings->plotHidden())
                    shadePlot = OdDbPlotSettings::kHidden;
                else if (viewport->shadePlot() == OdDbViewport::kRendered)
                    continue;
                else
                    shadePlot = viewport->shadePlot();
            }
            else
            {
                // The value is later compared with the constants of OdDbPlotSettings, so both
                // enumerations must number their types alike.
                shadePlot = viewport->shadePlot();
            }
        }
        OdGsView::RenderMode mode = OdGsView::k2DOptimized;
        if (renderModeOf(shadePlot, mode))
            view->setMode(mode);
    }
}

// Accepts a bare file name only: "plain.ctb" and "PLAIN.STB" pass, while "../plain.ctb" fails for
// its slash and ".ctb" for its leading dot. Backslashes are refused on every platform, and so is
// an embedded NUL, at which a C interface would cut the name.
bool CKvExportSettings::IsPlotStyleTableFileName(const CKvString& name)
{
    const QString text = name.toQString();
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) ||
        text.contains(QChar(0)) || text.startsWith(QLatin1Char('.')))
        return false;
    return text.endsWith(QLatin1String(".ctb"), Qt::CaseInsensitive) ||
           text.endsWith(QLatin1String(".stb"), Qt::CaseInsensitive);
}

void CKvExportSettings::SetupPlotstyles(OdGiContextForDbDatabase* context) const
{
    // Nothing is loaded when plot styles are off or no table is named; the context then keeps what
    // it has.
    if (!context || !m_plotPlotStyles || m_styleSheet.isEmpty())
        return;
    // The name comes from the drawing: a path in it must not lead the look-up anywhere else.
    if (!IsPlotStyleTableFileName(m_styleSheet))
        return;
    const CKvSystemServices* services = GetKvSystemServices();
    const QString name = m_styleSheet.toQString();
    // The plot-style folder is tried first, then the folder of the drawing. The resulting path
    // goes to the host's support-file search, and if that finds nothing, the bare name does.
    QString path = QDir(services->plotStyleFolder().toQString()).filePath(name);
    if (!QFile::exists(path))
    {
        OdDbDatabase* database = GetDatabase();
        const QString drawing = database ? CKvString(database->getFilename()).toQString() : QString();
        path = QFileInfo(drawing).absoluteDir().filePath(name);
    }
    CKvString found = services->findSupportFile(CKvString(path));
    if (found.isEmpty())
        found = services->findSupportFile(m_styleSheet);
    if (found.isEmpty())
        return;
    CKvFileBufPtr file = CKvFileBuf::createObject();
    // A table that cannot be opened is passed over without a message, and the job goes on without
    // it.
    if (!file->open(found, CKvFileBuf::kReadAccess, CKvFileBuf::kShareDenyWrite, CKvFileBuf::kOpenExisting))
        return;
    context->loadPlotStyleTable(file.get());
}

// Works on the layout that the device holds, so InitializeLayout must have run. Model space uses
// the active view, a paper layout its overall view; the other views are not touched.
void CKvExportSettings::SetupView(CKvVectorizeDevice* device) const
{
    const OdDbLayoutPtr layout = OdDbLayout::cast(device->GetLayoutId().openObject(OdDb::kForRead));
    if (layout.isNull())
        return;
    CKvView* view = isModelLayout(*layout) ? device->GetActiveKvView() : device->GetPaperSpaceOverallView();
    if (!view)
        return;
    OdGePoint3d target;
    OdGeVector3d direction, up;
    double fieldWidth = 0.0, fieldHeight = 0.0;
    bool perspective = false;
    if (!GetViewParameters(target, direction, up, fieldWidth, fieldHeight, perspective))
        return; // no sound view: the view keeps its own
    // Switched off before setView so that the field keeps the given width and height, even when
    // their ratio differs from the device's.
    view->SetFieldAspectMaintained(false);
    // The direction points from the target to the eye, so their sum is the camera position.
    view->setView(target + direction, target, up, fieldWidth, fieldHeight,
                  perspective ? OdGsView::kPerspective : OdGsView::kParallel);
    // The view fills the whole device; what may be drawn is narrowed by SetupClipRegion.
    view->setViewport(OdGePoint2d(0.0, 0.0), OdGePoint2d(1.0, 1.0));
}

// Without clipping the plot area is the whole page. With clipping it is the plotted area cut to
// the page: on a page of 1000 x 800 pixels, an area from (900, 100) with size 300 x 200 leaves x
// 900 to 1000 and y 100 to 300. An area beside the page leaves an empty rectangle.
void CKvExportSettings::SetupClipRegion(CKvVectorizeDevice* device) const
{
    const Paper paper = GetPaper(OdDbPlotSettings::kPixels);
    const QRectF page = paper.page();
    QRectF clip = page;
    if (m_clipping)
    {
        GetAreaToPlotDevUnits(paper.paper(), clip);
        clip = clip.intersected(page);
    }
    device->SetPlotArea(OdGsDCRectDouble(OdGePoint2d(clip.x(), clip.y()),
                                         OdGePoint2d(clip.x() + clip.width(), clip.y() + clip.height())));
}

void CKvExportSettings::AdjustViewBeforeUpdateImpl(CKvPlotterBase&, CKvVectorizeDevice&, CKvViewDrawContext&,
                                                   CKvViewDrawInfo&, CKvView&) const
{
}

// Returns without a change when the layout cannot be opened or no painter exists. The turn is
// added to the painter's transform, so a second call on the same painter would cancel the first.
void adjustBmDeviceRotation(CKvBitmapDeviceRender& device, CKvViewDrawContext&)
{
    const OdDbLayoutPtr layout = OdDbLayout::cast(device.GetLayoutId().openObject(OdDb::kForRead));
    if (layout.isNull())
        return;
    const OdDbPlotSettings::PlotRotation rotation = layout->plotRotation();
    // 270 degrees is 180 plus a quarter turn; only the 180 are applied here.
    if (rotation != OdDbPlotSettings::k180degrees && rotation != OdDbPlotSettings::k270degrees)
        return;
    QPainter* painter = device.GetPainter();
    if (!painter)
        return;
    const double w = device.GetDeviceWidth();
    const double h = device.GetDeviceHeight();
    // The painter applies the last of these steps first: the centre moves to the origin, the turn
    // follows, and the centre moves back. On a 1000 x 800 device (0, 0) becomes (-500, -400), then
    // (500, 400), then (1000, 800).
    painter->translate(w / 2.0, h / 2.0);
    painter->rotate(180.0);
    painter->translate(-w / 2.0, -h / 2.0);
}

// Derives the resolution of shaded views from the device's and caps it by level. A 1200 dpi device
// gives 50 for draft, 150 for preview, 300 for normal and 600 for presentation; a 300 dpi device
// gives 25, 75, 150 and 300. The divisions drop the remainder. maxDpi matters only to the last two
// levels.
unsigned int CKvExportSettings::GetShadeDPI(unsigned int dpi, unsigned int maxDpi,
                                            OdDbPlotSettings::ShadePlotResLevel level, int customDpi)
{
    // Compared as signed 32-bit values.
    const int device = static_cast<int>(dpi);
    const int maximum = static_cast<int>(maxDpi);
    switch (level)
    {
    case OdDbPlotSettings::kDraft:
        return static_cast<unsigned int>(std::min(device / 12, 50));
    case OdDbPlotSettings::kPreview:
        return static_cast<unsigned int>(std::min(device / 4, 150));
    case OdDbPlotSettings::kNormal:
        return static_cast<unsigned int>(std::min(device / 2, 300));
    case OdDbPlotSettings::kPresentation:
        return static_cast<unsigned int>(std::min(device, 600));
    case OdDbPlotSettings::kMaximum:
        return maxDpi;
    case OdDbPlotSettings::kCustom:
        // The user's own value, but not above the maximum.
        return static_cast<unsigned int>(std::min(maximum, customDpi));
    }
    // Reached only by a level outside the cases above.
    return 0;
}

DPI CKvExportSettings::GetShadeDPI(const DPI& dpi, const DPI& maxDpi,
                                   OdDbPlotSettings::ShadePlotResLevel level, const DPI& customDpi)
{
    // Resolutions beyond what an int holds (or not numbers) are taken at the nearest end.
    auto rounded = [](double value)
    { return value >= 2147483647.0 ? 2147483647 : value > -2147483648.0 ? qRound(value) : -2147483647 - 1; };
    // Each axis is worked out alone, so different horizontal and vertical resolutions stay
    // different. The limits are tested before qRound because converting a double that an int
    // cannot hold is undefined.
    DPI result;
    result.x = GetShadeDPI(static_cast<unsigned int>(rounded(dpi.x)), static_cast<unsigned int>(rounded(maxDpi.x)),
                           level, rounded(customDpi.x));
    result.y = GetShadeDPI(static_cast<unsigned int>(rounded(dpi.y)), static_cast<unsigned int>(rounded(maxDpi.y)),
                           level, rounded(customDpi.y));
    return result;
}
