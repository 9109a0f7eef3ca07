#ifndef KV_PLOT_SETTINGS_INTERNAL_H
#define KV_PLOT_SETTINGS_INTERNAL_H

#include "KvPlotSettingsBase.h"

struct OdDbPlotSettingsImpl;

// A light view that reads and writes the stored attributes of an SDK plot-settings object
// directly, without the host's validator. It owns nothing and is made on the stack for one
// operation; the viewed object must outlive it.
class KVEXPORT_API CKvPlotSettingsInternal : public CKvPlotSettingsBase
{
public:
    // Bits of the plot-layout flag word (DXF group 70) that the view reads and writes.
    enum LayoutFlags : OdUInt16
    {
        kShowPlotStyles = 0x2,
        kPlotCentered = 0x4,
        kPlotHidden = 0x8,
        kUseStandardScale = 0x10,
        kPlotPlotStyles = 0x20,
        kScaleLineweights = 0x40,
        kPrintLineweights = 0x80,
        kDrawViewportsFirst = 0x200,
        kModelType = 0x400
    };

    // The stored device name of the none device.
    static const CKvString storedNoneDevice;
    // The registered application of the plot-transparency extended data.
    static const CKvString plotTransparencyApp;

    explicit CKvPlotSettingsInternal(const OdDbPlotSettings& settings);
    ~CKvPlotSettingsInternal() override;

    int storageType() const override;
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
    bool setMargins(double left, double top, double right, double bottom) override;
    bool setPaperSize(double width, double height) override;
    bool setScaleFactor(double factor) override;
    int usePlotTransparency() const override;
    void setUsePlotTransparency(bool use) const override;

    // Adds factor times the margins of the corner that the rotation picks to the offset, when
    // the host's plot-offset switch is on. No exchange of x and y.
    void applyOffsetMargins(Offset& offset, double factor) const;

    // The plot-transparency extended data, shared with the drawing page setup: the chain
    // "PLOTTRANSPARENCY" (1001) followed by 1 or 0 (1071).
    static OdResBufPtr plotTransparencyData(bool use);
    // -1 when the object has no such data or nothing after the application name; else 1
    // when the value is 1 and 0 for any other value.
    static int plotTransparencyOf(const OdDbObject* object);
    // Adds the registered application "PLOTTRANSPARENCY" to the database when it lacks it.
    static void ensurePlotTransparencyApp(OdDbDatabase* database);

private:
    bool flag(OdUInt16 bit) const;
    bool setFlag(OdUInt16 bit, bool on);
    bool quarterTurned() const;
    Offset cornerMargins() const;

    OdDbPlotSettingsImpl* m_impl;
    OdDbPlotSettings* m_settings;
};

#endif
