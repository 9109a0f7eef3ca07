#ifndef KV_PRINT_SETTINGS_H
#define KV_PRINT_SETTINGS_H

#include "KvPlotSettingsImpl.h"

class OdDbPlotSettingsValidator2;

// The page setup behind printing and the print dialog: an in-memory page setup whose device,
// paper, scale, plot area, view, window, style sheet, centring, offset and margins change
// through the host's page-setup validator, so that each change is checked against the device
// and its papers. A setter that asks the validator answers true exactly when it answers 0.
// A device change also makes that device current in the configuration manager.
//
// Without a validator from the host nothing can be validated: such setters answer false.
class KVEXPORT_API CKvPrintSettings : public CKvPlotSettingsImpl
{
public:
    CKvPrintSettings();
    CKvPrintSettings(const CKvPrintSettings& source);
    explicit CKvPrintSettings(const CKvPlotSettingsBase& source);
    ~CKvPrintSettings() override;

    CKvPrintSettings& operator=(const CKvPrintSettings& source);
    CKvPrintSettings& operator=(const CKvPlotSettingsBase& source);

    int storageType() const override;
    bool validated() const override;
    // The name of the SDK object's plot view.
    CKvString viewName() const override;

    bool setSystemPrinterName(const CKvString& name) override;
    // A name the device does not know selects its paper closest to the present size.
    bool setSystemPaperName(const CKvString& canonicalName) override;
    bool setPaperUnits(OdDbPlotSettings::PlotPaperUnits units) override;
    bool setUseStdScale(bool use) override;
    bool setScaleType(OdDbPlotSettings::StdScaleType type) override;
    bool setCustomPrintScale(double numerator, double denominator) override;
    bool setPlotType(OdDbPlotSettings::PlotType type) override;
    bool setViewName(const CKvString& name) override;
    bool setWindow(Window window) override;
    // The shown none style sheet becomes the empty name.
    bool setCurrentStylesheet(const CKvString& name) override;
    bool setShadePlot(OdDbPlotSettings::ShadePlotType type) override;
    // Stored directly, then re-centred through the validator; always true.
    bool setRotation(OdDbPlotSettings::PlotRotation rotation) override;
    bool setCentered(bool centered) override;
    bool setOffset(Offset offset) override;
    bool setRelativeOffset(Offset offset) override;
    bool setMargins(double left, double top, double right, double bottom) override;
    RecomputationHold disablePlotDataRecomputation() override;
    int computePlotData() override;

    // Detached from any drawing, initialised by the validator, with the starting values.
    void init() override;
    // Gives the page setup its device's initial paper; false when the device is refused.
    bool initializePaper();
    bool isPdfPrinter() const;
    bool isSystemPrinter() const;

    // The host's validator shared by all print settings; null until the first init() finds it.
    static OdDbPlotSettingsValidator2* validator() { return m_validator; }

    using CKvPlotSettingsBase::operator=;

protected:
    OdDbPlotSettings* object() { return ref().get(); }
    // The plot origin through the validator, exchanged already for the rotation.
    bool setPlotOrigin(Offset origin);

private:
    // Kept for the life of the process, without a reference.
    static OdDbPlotSettingsValidator2* m_validator;
};

#endif
