#ifndef KV_PLOT_SETTINGS_H
#define KV_PLOT_SETTINGS_H

#include "KvPlotSettingsBase.h"

#include <boost/shared_ptr.hpp>

// A value handle to any page setup. Copies of a handle refer to the same page setup, which is
// deleted with its last handle. Nearly every operation is forwarded; an empty handle answers
// harmless defaults and refuses every change.
class KVEXPORT_API CKvPlotSettings : public CKvPlotSettingsBase
{
public:
    CKvPlotSettings();
    // Takes ownership of a heap object that nothing else owns; null gives an empty handle.
    explicit CKvPlotSettings(CKvPlotSettingsBase* settings);
    CKvPlotSettings(const CKvPlotSettings& other);
    CKvPlotSettings(CKvPlotSettings&& other);
    // Refers to a new in-memory copy of the source (a CKvPlotSettingsImpl with its values).
    explicit CKvPlotSettings(CKvPlotSettingsBase& source);
    ~CKvPlotSettings() override;

    CKvPlotSettings& operator=(const CKvPlotSettings& other);
    CKvPlotSettings& operator=(const CKvPlotSettingsBase& source);

    // The storage kind at the end of the chain of handles; 6 for an empty one.
    int referencedStorageType();
    // The page setup this handle refers to, or null.
    CKvPlotSettingsBase* get() const { return m_settings.get(); }

    int storageType() const override;
    void assign(const OdDbPlotSettings& settings) override;
    void copy(OdDbPlotSettings& settings) const override;
    operator OdSmartPtr<OdDbPlotSettings>() override;
    OdSmartPtr<OdDbPlotSettings> ref() override;
    void rawAssign(const CKvPlotSettingsBase& source) override;
    bool isValid() override;
    void setDatabase(OdDbDatabase* database) override;
    void setUsePlotTransparency(bool use) const override;

    OdDbDatabase* database() const override;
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
    // The print-stamp switch is forwarded like every other value.
    bool printStamp() const override;
    int numberOfCopies() const override;
    int usePlotTransparency() const override;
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

    using CKvPlotSettingsBase::assign;
    using CKvPlotSettingsBase::copy;
    using CKvPlotSettingsBase::operator=;

private:
    boost::shared_ptr<CKvPlotSettingsBase> m_settings;
};

#endif
