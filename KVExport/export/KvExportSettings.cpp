/*
 * Fills, copies and hands out the state of one output job. The constructor puts the layout id and
 * page setup into the job's lists, reads the plot values into plain fields, then chooses a view if
 * the id opened a layout. Those fields are a snapshot: replacing the lists later changes what
 * GetLayoutId, GetDatabase, GetPlotSettings and the job's transparency rule answer, but not the
 * paper, scale or rotation already taken. Where a single layout or page setup is asked for, the
 * first list entry stands for the job.
 */
#include "KvExportSettings.h"

#include "DbLayout.h"
#include "KvSystemServices.h"
#include "PdfExportParams.h"

namespace
{
// At load, so that papers can travel in QVariant values and queued signals.
const int g_paperMetaTypes[] = {
    qRegisterMetaType<CKvExportSettings::IntermediatePaper>("CKvExportSettings::IntermediatePaper"),
    qRegisterMetaType<CKvExportSettings::Paper>("CKvExportSettings::Paper"),
};
} // namespace

CKvExportSettings::CKvExportSettings(OdDbObjectId layoutId, const OdDbPlotSettings* plotSettings,
                                     const CKvString& fileName, bool isPlot, volatile bool* abortFlag)
    : m_fileName(fileName), m_isPlot(isPlot), m_abortFlag(abortFlag)
{
    // Shared, not copied. A null page setup still takes a slot, so the list then holds one null
    // entry.
    m_plotSettings.append(OdSmartPtr<OdDbPlotSettings>(plotSettings));
    m_layoutIds.append(layoutId);

    // An id that opens nothing, or an object that is no layout, gives a job without a
    // view: the job still exists, with the id as its layout, and its view operations answer
    // that there is no view.
    const OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead));

    // Without a page setup the fields keep their defaults (scale 1.0, fitted, centred), and no
    // view is chosen even for a valid layout.
    if (plotSettings)
    {
        takePlotSettings(*plotSettings);
        if (!layout.isNull())
            chooseView(*plotSettings);
    }
}

void CKvExportSettings::takePlotSettings(const OdDbPlotSettings& settings)
{
    m_shadePlot = settings.shadePlot();
    m_plotPlotStyles = settings.plotPlotStyles();
    m_styleSheet = settings.getCurrentStyleSheet();
    settings.getPlotOrigin(m_offsetMm.x, m_offsetMm.y);
    m_printLineweights = settings.printLineweights();
    m_showPlotStyles = settings.showPlotStyles();
    m_rotation = settings.plotRotation();
    if (settings.useStandardScale())
    {
        settings.getStdScale(m_scale);
    }
    else
    {
        double numerator = 1.0;
        double denominator = 1.0;
        settings.getCustomPrintScale(numerator, denominator);
        // Paper units over drawing units: 1 to 50 gives 1 / 50 = 0.02.
        m_scale = numerator / denominator;
    }
    m_paper = Paper(settings);
    m_plotType = settings.plotType();
    // Both tests are needed: a page setup on a custom scale is not fitted, whatever its standard
    // scale type says.
    m_scaledToFit = settings.useStandardScale() && settings.stdScaleType() == OdDbPlotSettings::kScaleToFit;
    m_centered = settings.plotCentered();
}

CKvExportSettings::CKvExportSettings(const CKvExportSettings& other)
{
    *this = other;
}

CKvExportSettings& CKvExportSettings::operator=(const CKvExportSettings& other)
{
    // Without this exit, releasePlotSettings below would empty the very list that the loop then
    // copies from.
    if (this == &other)
        return *this;

    // This flag, the progressor and the selection set are borrowed: source and copy point to the
    // same ones, which must outlive both.
    m_abortFlag = other.m_abortFlag;
    m_progressor = other.m_progressor;
    m_fileName = other.m_fileName;
    m_dpi = other.m_dpi;
    m_paper = other.m_paper;
    m_plotPlotStyles = other.m_plotPlotStyles;
    m_styleSheet = other.m_styleSheet;
    m_offsetMm = other.m_offsetMm;
    m_printLineweights = other.m_printLineweights;
    m_showPlotStyles = other.m_showPlotStyles;
    m_rotation = other.m_rotation;
    m_scale = other.m_scale;
    m_plotType = other.m_plotType;
    m_viewProtocol = other.m_viewProtocol;

    m_layoutIds = other.m_layoutIds;
    m_selectionSet = other.m_selectionSet;
    m_scaledToFit = other.m_scaledToFit;
    m_centered = other.m_centered;
    m_shadePlot = other.m_shadePlot;
    // Shared, not cloned, so the extents found for it can be carried over.
    m_viewObject = other.m_viewObject;
    m_extents = other.m_extents; // of the same view object

    // Page setups are copied into objects of no drawing, so that the copy does not depend
    // on the source's page setups.
    releasePlotSettings();
    for (const OdSmartPtr<OdDbPlotSettings>& source : other.m_plotSettings)
    {
        // Dropping nulls moves later entries up: for a source list of null, A, GetPlotSettings
        // answers null, but on the copy it answers A.
        if (source.isNull())
            continue;
        OdSmartPtr<OdDbPlotSettings> copy = OdDbPlotSettings::createObject();
        copy->copyFrom(source.get());
        m_plotSettings.append(copy);
    }

    m_clipping = other.m_clipping;
    m_isPlot = other.m_isPlot;
    m_viewTarget = other.m_viewTarget;
    m_monochrome = other.m_monochrome;
    // Each job owns its own block; a source without one clears the target's.
    m_pdfParams.reset(other.m_pdfParams ? new TD_PDF_2D_EXPORT::PDFExportParams(*other.m_pdfParams)
                                        : nullptr);

    // The pixel-device scale factor and the hairline data stay the target's own.
    return *this;
}

CKvExportSettings::~CKvExportSettings()
{
    releasePlotSettings();
}

void CKvExportSettings::releasePlotSettings()
{
    // Last entry first.
    while (!m_plotSettings.isEmpty())
        m_plotSettings.removeLast();
}

void CKvExportSettings::GetDPI(double& x, double& y) const
{
    x = m_dpi.x;
    y = m_dpi.y;
}

void CKvExportSettings::GetDPI(unsigned int& x, unsigned int& y) const
{
    x = static_cast<unsigned int>(m_dpi.x);
    y = static_cast<unsigned int>(m_dpi.y);
}

void CKvExportSettings::SetDPI(double x, double y)
{
    m_dpi.x = x;
    m_dpi.y = y;
}

OdDbObjectId CKvExportSettings::GetLayoutId() const
{
    return m_layoutIds.isEmpty() ? OdDbObjectId::kNull : m_layoutIds.first();
}

void CKvExportSettings::SetLayoutIdArray(const OdArray<OdDbObjectId>& layoutIds)
{
    m_layoutIds = layoutIds;
}

void CKvExportSettings::GetLayoutIdArray(OdArray<OdDbObjectId>& layoutIds) const
{
    layoutIds.clear();
    layoutIds.append(m_layoutIds);
}

OdDbDatabase* CKvExportSettings::GetDatabase() const
{
    return GetLayoutId().database();
}

// The pointer is good only while something holds the page setup: assigning to the job or replacing
// its list drops the job's reference.
OdDbPlotSettings* CKvExportSettings::GetPlotSettings() const
{
    return m_plotSettings.isEmpty() ? nullptr : m_plotSettings.first().get();
}

void CKvExportSettings::SetPlotSettingsArray(const OdArray<OdSmartPtr<OdDbPlotSettings>>& plotSettings)
{
    releasePlotSettings();
    m_plotSettings.append(plotSettings);
}

void CKvExportSettings::GetPlotSettingsArray(OdArray<OdSmartPtr<OdDbPlotSettings>>& plotSettings) const
{
    plotSettings.clear();
    plotSettings.append(m_plotSettings);
}

void CKvExportSettings::SetPDFParameters(const TD_PDF_2D_EXPORT::PDFExportParams* params)
{
    // The new block is made before reset deletes the old one, so the job's own GetPDFParameters
    // result may be passed in.
    m_pdfParams.reset(new TD_PDF_2D_EXPORT::PDFExportParams(*params));
}

bool CKvExportSettings::UsePlotTransparency() const
{
    return UsePlotTransparency(GetPlotSettings());
}

bool CKvExportSettings::UsePlotTransparency(const OdDbPlotSettings* plotSettings)
{
    // Tested before the host is asked, so a missing page setup gives false even when the override
    // would force transparency on.
    if (!plotSettings)
        return false;
    // Without a host application there is no override: the page setup decides.
    const CKvHostApp* host = GetKvSystemServices()->hostApp();
    const OdInt16 override = host ? host->plotTransparencyOverride() : 1;
    // 0 turns transparency off and any other value but 1, such as 2, turns it on, without reading
    // the page setup.
    if (override != 1)
        return override != 0;

    const OdResBufPtr xdata = plotSettings->xData(L"PLOTTRANSPARENCY");
    if (xdata.isNull())
        return false;
    // The first item is the application name, so the value is the second; a chain that ends after
    // the name gives false.
    const OdResBufPtr value = xdata->next();
    return !value.isNull() && value->getInt32() == 1;
}
