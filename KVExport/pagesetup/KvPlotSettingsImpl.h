#ifndef KV_PLOT_SETTINGS_IMPL_H
#define KV_PLOT_SETTINGS_IMPL_H

#include "KvPlotSettingsBase.h"

class CKvPlotSettingsInternal;

// A page setup that lives in memory only. It owns an SDK plot-settings object that belongs to
// no drawing and keeps beside it the values the SDK object has no place for: print to file,
// number of copies, print stamp, a cache of the plot-transparency switch and the view name.
// Values of the SDK object are read and written through a CKvPlotSettingsInternal view made
// on the spot; nothing here goes through the host's validator.
class KVEXPORT_API CKvPlotSettingsImpl : public CKvPlotSettingsBase
{
public:
    CKvPlotSettingsImpl();
    CKvPlotSettingsImpl(const CKvPlotSettingsImpl& source);
    explicit CKvPlotSettingsImpl(const CKvPlotSettingsBase& source);
    ~CKvPlotSettingsImpl() override;

    CKvPlotSettingsImpl& operator=(const CKvPlotSettingsImpl& source);
    CKvPlotSettingsImpl& operator=(const CKvPlotSettingsBase& source);

    int storageType() const override;
    // The embedded SDK object. The reference does not own it: it must not outlive this page
    // setup, and releasing it never destroys the object.
    operator OdSmartPtr<OdDbPlotSettings>() override;
    OdSmartPtr<OdDbPlotSettings> ref() override;
    void rawAssign(const CKvPlotSettingsBase& source) override;

    OdDbDatabase* database() const override;
    void setDatabase(OdDbDatabase* database) override;
    bool isModel() const override;
    CKvString name() const override;
    CKvString systemPrinterName() const override;
    CKvString systemPaperName() const override;
    CKvString viewName() const override;
    CKvString currentStylesheet() const override;
    OdDbPlotSettings::PlotPaperUnits paperUnits() const override;
    double paperWidth() const override;
    double paperHeight() const override;
    double topMargin() const override;
    double rightMargin() const override;
    double bottomMargin() const override;
    double leftMargin() const override;
    bool useStdScale() const override;
    OdDbPlotSettings::StdScaleType scaleType() const override;
    double scaleFactor() const override;
    double numerator() const override;
    double denominator() const override;
    bool scaleLineweights() const override;
    OdDbPlotSettings::PlotType plotType() const override;
    Window window() const override;
    OdDbPlotSettings::ShadePlotType shadePlot() const override;
    OdDbPlotSettings::ShadePlotResLevel shadePlotResLevel() const override;
    int shadePlotCustomDPI() const override;
    OdDbPlotSettings::PlotRotation rotation() const override;
    bool centered() const override;
    Offset offset() const override;
    Offset relativeOffset() const override;
    OdGePoint2d paperImageOrigin() const override;
    bool usePrintStyles() const override;
    bool displayPrintStyles() const override;
    bool useLineWeights() const override;
    bool printSheetLast() const override;
    bool hideGeometry() const override;
    bool printToFile() const override;
    bool printStamp() const override;
    int numberOfCopies() const override;

    bool setModel(bool model) override;
    bool setName(const CKvString& name) override;
    bool setSystemPrinterName(const CKvString& name) override;
    bool setSystemPaperName(const CKvString& canonicalName) override;
    bool setPaperUnits(OdDbPlotSettings::PlotPaperUnits units) override;
    bool setUseStdScale(bool use) override;
    bool setScaleType(OdDbPlotSettings::StdScaleType type) override;
    bool setCustomPrintScale(double numerator, double denominator) override;
    bool setScaleLineweights(bool scale) override;
    bool setPlotType(OdDbPlotSettings::PlotType type) override;
    // Stores the name only; the SDK object's plot view is not touched.
    bool setViewName(const CKvString& name) override;
    bool setWindow(Window window) override;
    bool setCurrentStylesheet(const CKvString& name) override;
    bool setShadePlot(OdDbPlotSettings::ShadePlotType type) override;
    bool setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel level) override;
    bool setShadePlotCustomDPI(int dpi) override;
    bool setRotation(OdDbPlotSettings::PlotRotation rotation) override;
    bool setCentered(bool centered) override;
    bool setOffset(Offset offset) override;
    bool setRelativeOffset(Offset offset) override;
    bool setPaperImageOrigin(OdGePoint2d origin) override;
    bool setUsePrintStyles(bool use) override;
    bool setDisplayPrintStyles(bool display) override;
    bool setUseLineWeights(bool use) override;
    bool setPrintSheetLast(bool last) override;
    bool setHideGeometry(bool hide) override;
    bool setPrintToFile(bool toFile) override;
    bool setPrintStamp(bool stamp) override;
    bool setNumberOfCopies(int copies) override;
    bool setMargins(double left, double top, double right, double bottom) override;
    bool setPaperSize(double width, double height) override;
    bool setScaleFactor(double factor) override;
    // The SDK object's switch when it records one, else the last value set or read here.
    int usePlotTransparency() const override;
    void setUsePlotTransparency(bool use) const override;

    // Puts the starting values into the SDK object and the members (not the view name).
    virtual void init();

    using CKvPlotSettingsBase::operator=;

private:
    CKvPlotSettingsInternal view() const;

    // Lives exactly as long as this page setup: references handed out by ref() do not count.
    OdStaticRxObject<OdDbPlotSettings> m_settings;
    bool m_printToFile = false;
    int m_numberOfCopies = 1;
    bool m_printStamp = false;
    mutable int m_plotTransparency = -1;
    CKvString m_viewName;
};

#endif
