#ifndef KV_DB_PLOT_SETTINGS_H
#define KV_DB_PLOT_SETTINGS_H

#include "KvPlotSettingsBase.h"

#include "DbObjectId.h"

// A page setup that lives in the drawing: a named page setup or a layout's own, held by its
// object id. Every operation opens the object for the length of the call, for read in getters
// and for write in setters; nothing is cached. Setters that the drawing SDK validates go
// through the host's page-setup validator and answer true exactly when it returns 0.
// Print to file, print stamp and copies are not stored (false, false, 1).
// When the id does not open, getters answer the defaults of an empty handle, setters false
// and ref() null.
class KVEXPORT_API CKvDbPlotSettings : public CKvPlotSettingsBase
{
public:
    explicit CKvDbPlotSettings(const OdDbObjectId& id);
    explicit CKvDbPlotSettings(const OdDbPlotSettings& settings);
    CKvDbPlotSettings(const CKvDbPlotSettings& other);
    ~CKvDbPlotSettings() override;

    CKvDbPlotSettings& operator=(const CKvDbPlotSettings& other);
    // Every value of the source through this page setup's own setters.
    CKvDbPlotSettings& operator=(const CKvPlotSettingsBase& source);

    const OdDbObjectId& objectId() const { return m_id; }

    int storageType() const override;
    bool validated() const override;
    // The object opened for write; it stays open while the caller holds the pointer.
    operator OdSmartPtr<OdDbPlotSettings>() override;
    OdSmartPtr<OdDbPlotSettings> ref() override;
    // The source writes its values straight into the object, past this class's setters.
    void rawAssign(const CKvPlotSettingsBase& source) override;

    OdDbDatabase* database() const override;
    // A null database does nothing.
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
    // The stored plot origin, unchanged at every rotation.
    Offset offset() const override;
    // The same as offset().
    Offset relativeOffset() const override;
    OdGePoint2d paperImageOrigin() const override;
    bool usePrintStyles() const override;
    bool displayPrintStyles() const override;
    bool useLineWeights() const override;
    bool printSheetLast() const override;
    bool hideGeometry() const override;

    bool setModel(bool model) override;
    // Renames the object and its entry in the plot-settings dictionary; answers whether the
    // entry now carries the new name. The object takes the name in any case.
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
    // The shown none style sheet is stored as an empty name.
    bool setCurrentStylesheet(const CKvString& name) override;
    bool setShadePlot(OdDbPlotSettings::ShadePlotType type) override;
    bool setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel level) override;
    // Keeps the low 16 bits as a signed 16-bit number.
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
    // Stored straight into the object, which is opened for read only.
    bool setScaleFactor(double factor) override;
    int usePlotTransparency() const override;
    // Nothing is written for an id without a database.
    void setUsePlotTransparency(bool use) const override;

    using CKvPlotSettingsBase::assign;
    using CKvPlotSettingsBase::copy;

private:
    static void fetchValidator();

    OdDbObjectId m_id;
    // The host's validator, shared by all instances: fetched by the first constructor that
    // finds it null, then kept for the life of the library.
    static OdDbPlotSettingsValidator* m_validator;
};

#endif
