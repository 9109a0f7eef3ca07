/*
 * Carries a set of plot options from whatever edits the preferences to whatever applies them to a
 * drawing. Each setter stores its argument unchanged and touches no other field, so setters may
 * run in any order and values that contradict one another can coexist. Getters return copies, so a
 * changed result has to be handed back through its setter. Checking ranges, resolving the view and
 * choosing between alternative fields are left to the reader of the record.
 */
#pragma once

#include "DbObjectId.h"
#include "DbPlotSettings.h"
#include "Ge/GePoint2d.h"
#include "KvString.h"

// The page setup that the host keeps among the user's preferences: a plain record with a
// getter and a setter for each value. A new record holds the SDK's defaults of a page setup.
class CKvPreferencesPlotSettings
{
public:
    CKvString printerName() const { return m_printerName; }
    void setPrinterName(const CKvString& name) { m_printerName = name; }
    CKvString paperName() const { return m_paperName; } // canonical media name
    void setPaperName(const CKvString& name) { m_paperName = name; }
    // Chooses between the two forms of scale kept here: the standard type when true, the numerator
    // and denominator when false. Switching it keeps both forms, so the earlier choice returns
    // when it is switched back.
    bool useStandardScale() const { return m_useStandardScale; }
    void setUseStandardScale(const bool& use) { m_useStandardScale = use; }
    OdDbPlotSettings::StdScaleType standardScaleType() const { return m_standardScaleType; }
    void setStandardScaleType(const OdDbPlotSettings::StdScaleType& type) { m_standardScaleType = type; }
    // The custom scale is the quotient of the two numbers: 1.0 and 50.0 give 0.02. Neither setter
    // rejects 0, so a reader has to rule out a zero denominator before it divides.
    double numerator() const { return m_numerator; }
    void setNumerator(const double& value) { m_numerator = value; }
    double denominator() const { return m_denominator; }
    void setDenominator(const double& value) { m_denominator = value; }
    // Tells which area is plotted. The view matters for kView and the window corners for kWindow;
    // both stay stored while another type is selected.
    OdDbPlotSettings::PlotType plotType() const { return m_plotType; }
    void setPlotType(const OdDbPlotSettings::PlotType& type) { m_plotType = type; }
    // A view table record of the drawing the preferences are applied to; 0 for none.
    OdDbHandle view() const { return m_view; }
    // A handle identifies an object only within one database, so it has to be looked up again in
    // each drawing and may find nothing there.
    void setView(const OdDbHandle& view) { m_view = view; }
    // The corners are kept as given, not sorted: a window picked from right to left has a first X
    // above its second, so width is the absolute difference.
    double windowFirstX() const { return m_windowFirstX; }
    void setWindowFirstX(const double& value) { m_windowFirstX = value; }
    double windowSecondX() const { return m_windowSecondX; }
    void setWindowSecondX(const double& value) { m_windowSecondX = value; }
    double windowFirstY() const { return m_windowFirstY; }
    void setWindowFirstY(const double& value) { m_windowFirstY = value; }
    double windowSecondY() const { return m_windowSecondY; }
    void setWindowSecondY(const double& value) { m_windowSecondY = value; }
    // Stored separately from the corners: setting a corner does not update either bound.
    double windowLowerBound() const { return m_windowLowerBound; }
    void setWindowLowerBound(const double& value) { m_windowLowerBound = value; }
    double windowUpperBound() const { return m_windowUpperBound; }
    void setWindowUpperBound(const double& value) { m_windowUpperBound = value; }
    bool centered() const { return m_centered; }
    void setCentered(const bool& centered) { m_centered = centered; }
    OdDbPlotSettings::PlotRotation rotation() const { return m_rotation; }
    void setRotation(const OdDbPlotSettings::PlotRotation& rotation) { m_rotation = rotation; }
    bool useLineWeights() const { return m_useLineWeights; }
    void setUseLineWeights(const bool& use) { m_useLineWeights = use; }
    OdDbPlotSettings::ShadePlotType shadePlot() const { return m_shadePlot; }
    void setShadePlot(const OdDbPlotSettings::ShadePlotType& type) { m_shadePlot = type; }
    OdDbPlotSettings::ShadePlotResLevel shadePlotResLevel() const { return m_shadePlotResLevel; }
    void setShadePlotResLevel(const OdDbPlotSettings::ShadePlotResLevel& level) { m_shadePlotResLevel = level; }
    // The SDK uses this number only with the resolution level kCustom; at other levels it is
    // merely remembered.
    int customDPI() const { return m_customDPI; }
    void setCustomDPI(const int& dpi) { m_customDPI = dpi; }
    // Only the choice is kept; the record has no field for a target path.
    bool printToFile() const { return m_printToFile; }
    void setPrintToFile(const bool& toFile) { m_printToFile = toFile; }
    bool printStamp() const { return m_printStamp; }
    void setPrintStamp(const bool& stamp) { m_printStamp = stamp; }
    OdDbPlotSettings::PlotPaperUnits paperUnits() const { return m_paperUnits; }
    void setPaperUnits(const OdDbPlotSettings::PlotPaperUnits& units) { m_paperUnits = units; }
    double offsetX() const { return m_offsetX; }
    void setOffsetX(const double& x) { m_offsetX = x; }
    double offsetY() const { return m_offsetY; }
    void setOffsetY(const double& y) { m_offsetY = y; }
    CKvString styleSheet() const { return m_styleSheet; }
    void setStyleSheet(const CKvString& name) { m_styleSheet = name; }
    bool usePrintStyles() const { return m_usePrintStyles; }
    void setUsePrintStyles(const bool& use) { m_usePrintStyles = use; }
    bool plotTransparency() const { return m_plotTransparency; }
    void setPlotTransparency(const bool& use) { m_plotTransparency = use; }
    OdGePoint2d paperImageOrigin() const { return m_paperImageOrigin; }
    void setPaperImageOrigin(const OdGePoint2d& origin) { m_paperImageOrigin = origin; }
    bool scaleLineweights() const { return m_scaleLineweights; }
    void setScaleLineweights(const bool& scale) { m_scaleLineweights = scale; }

private:
    CKvString m_printerName;
    CKvString m_paperName;
    // The initialisers from here on matter because the class has no constructor of its own:
    // without them the plain numbers, flags and enums of a new record would be indeterminate.
    bool m_useStandardScale = true;
    // Together with the flag above this makes a new record fit the plot to the paper, so the 1:1
    // ratio below has no effect until the flag is cleared.
    OdDbPlotSettings::StdScaleType m_standardScaleType = OdDbPlotSettings::kScaleToFit;
    double m_numerator = 1.0;
    double m_denominator = 1.0;
    OdDbPlotSettings::PlotType m_plotType = OdDbPlotSettings::kLayout;
    OdDbHandle m_view;
    double m_windowFirstX = 0.0;
    double m_windowSecondX = 0.0;
    double m_windowFirstY = 0.0;
    double m_windowSecondY = 0.0;
    double m_windowLowerBound = 0.0;
    double m_windowUpperBound = 0.0;
    bool m_centered = false;
    // An enum of quarter turns, not an angle in degrees.
    OdDbPlotSettings::PlotRotation m_rotation = OdDbPlotSettings::k0degrees;
    bool m_useLineWeights = true;
    OdDbPlotSettings::ShadePlotType m_shadePlot = OdDbPlotSettings::kAsDisplayed;
    OdDbPlotSettings::ShadePlotResLevel m_shadePlotResLevel = OdDbPlotSettings::kNormal;
    int m_customDPI = 300;
    bool m_printToFile = false;
    bool m_printStamp = false;
    OdDbPlotSettings::PlotPaperUnits m_paperUnits = OdDbPlotSettings::kMillimeters;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    // Starts empty although m_usePrintStyles starts true, so a reader has to expect styles
    // switched on with no table named.
    CKvString m_styleSheet;
    bool m_usePrintStyles = true;
    bool m_plotTransparency = false;
    OdGePoint2d m_paperImageOrigin;
    bool m_scaleLineweights = false;
};
