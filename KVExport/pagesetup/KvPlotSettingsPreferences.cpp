// Conversion between any page setup and the preferences page setup that the host keeps
// among the user's preferences.
#include "KvPlotSettingsBase.h"
#include "KvPrintSettings.h"

#include "DbDatabase.h"
#include "DbSymbolTable.h"
#include "KvPreferencesPlotSettings.h"

#include <algorithm>

namespace
{
// The view named by the preferences' handle. True when there is nothing to set (a null or
// unknown handle, an object that is no view) or the page setup took the view's name.
bool applyView(CKvPlotSettingsBase& target, OdDbDatabase* database, const OdDbHandle& handle)
{
    const OdDbObjectId id = database->getOdDbObjectId(handle, false);
    if (id.isNull() || !id.isValid())
        return true;
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    if (object.isNull())
        return false;
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::cast(object);
    return view.isNull() || target.setViewName(CKvString(view->getName()));
}

// Applies every value the preferences hold; false at the first value the page setup refuses.
bool applyPreferences(CKvPlotSettingsBase& target, OdDbDatabase* database, const CKvPreferencesPlotSettings& p)
{
    CKvPlotSettingsBase::Window window;
    window.x1 = p.windowFirstX();
    window.y1 = p.windowFirstY();
    window.x2 = p.windowSecondX();
    window.y2 = p.windowSecondY();
    CKvPlotSettingsBase::Offset offset;
    offset.x = p.offsetX();
    offset.y = p.offsetY();

    const bool taken =
        target.setPlotType(p.plotType()) && target.setCentered(p.centered()) &&
        target.setSystemPrinterName(p.printerName()) && target.setSystemPaperName(p.paperName()) &&
        target.setScaleType(p.standardScaleType()) && target.setCustomPrintScale(p.numerator(), p.denominator()) &&
        target.setUseStdScale(p.useStandardScale()) && applyView(target, database, p.view()) &&
        target.setWindow(window) && target.setRotation(p.rotation()) &&
        target.setUseLineWeights(p.useLineWeights()) && target.setScaleLineweights(p.scaleLineweights()) &&
        target.setShadePlotResLevel(p.shadePlotResLevel()) && target.setShadePlot(p.shadePlot()) &&
        (p.shadePlotResLevel() != OdDbPlotSettings::kCustom || target.setShadePlotCustomDPI(p.customDPI())) &&
        target.setUsePrintStyles(p.usePrintStyles()) && target.setPaperUnits(p.paperUnits()) &&
        target.setOffset(offset) && target.setPrintToFile(p.printToFile()) &&
        target.setPrintStamp(p.printStamp()) &&
        (p.styleSheet().compare(CKvPlotSettingsBase::shownNoneDevice()) == 0 ||
         target.setCurrentStylesheet(p.styleSheet()));
    if (!taken)
        return false;
    // Neither is refused in a way that should stop the conversion.
    target.setUsePlotTransparency(p.plotTransparency());
    target.setPaperImageOrigin(p.paperImageOrigin());
    return true;
}
} // namespace

// The preferences are applied to a scratch print-dialog page setup first, so that its
// validating setters decide what is accepted and this page setup changes all or nothing.
// A failure of the drawings SDK on the way counts as a refusal.
bool CKvPlotSettingsBase::assign(const CKvPreferencesPlotSettings* preferences)
{
    OdDbDatabase* db = database();
    if (!db || !preferences)
        return false;
    CKvPrintSettings scratch;
    try
    {
        scratch.setDatabase(db);
        scratch.copyObject(*this);
        if (!applyPreferences(scratch, db, *preferences))
            return false;
    }
    catch (const OdError&)
    {
        return false;
    }
    copyObject(scratch);
    return true;
}

void CKvPlotSettingsBase::copy(CKvPreferencesPlotSettings* preferences) const
{
    if (!preferences)
        return;
    CKvPreferencesPlotSettings& p = *preferences;
    p.setPrinterName(systemPrinterName());
    p.setPaperName(systemPaperName());
    p.setUseStandardScale(useStdScale());
    p.setStandardScaleType(scaleType());
    p.setNumerator(numerator());
    p.setDenominator(denominator());
    const OdDbPlotSettings::PlotType type = plotType();
    p.setPlotType(type);

    if (OdDbDatabase* db = database())
    {
        OdDbViewTablePtr views = OdDbViewTable::cast(db->getViewTableId().safeOpenObject(OdDb::kForRead));
        const OdDbObjectId viewId = views.isNull() ? OdDbObjectId::kNull : views->getAt(viewName().toOdString());
        p.setView(viewId.isNull() ? OdDbHandle() : viewId.getHandle());
    }

    // The bounds span the window's corners for a window plot, else they are 0.
    const Window w = window();
    const bool windowPlot = type == OdDbPlotSettings::kWindow;
    p.setWindowLowerBound(windowPlot ? std::min(w.x1, w.y1) : 0.0);
    p.setWindowUpperBound(windowPlot ? std::max(w.x2, w.y2) : 0.0);
    p.setWindowFirstX(w.x1);
    p.setWindowFirstY(w.y1);
    p.setWindowSecondX(w.x2);
    p.setWindowSecondY(w.y2);

    p.setCentered(centered());
    p.setRotation(rotation());
    p.setPrintToFile(printToFile());
    p.setPrintStamp(printStamp());
    p.setUseLineWeights(useLineWeights());
    p.setShadePlotResLevel(shadePlotResLevel());
    p.setCustomDPI(shadePlotCustomDPI());
    p.setShadePlot(shadePlot());
    p.setPaperUnits(paperUnits());
    const Offset o = offset();
    p.setOffsetX(o.x);
    p.setOffsetY(o.y);
    p.setStyleSheet(currentStylesheet());
    p.setUsePrintStyles(usePrintStyles());
    p.setPlotTransparency(usePlotTransparency() == 1);
    p.setPaperImageOrigin(paperImageOrigin());
    p.setScaleLineweights(scaleLineweights());
}
