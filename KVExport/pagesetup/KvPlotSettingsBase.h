#ifndef KV_PLOT_SETTINGS_BASE_H
#define KV_PLOT_SETTINGS_BASE_H

#include "KvExportDefs.h"

#include "DbPlotSettings.h"
#include "Ge/GePoint2d.h"
#include "KvString.h"
#include "OdaCommon.h"
#include "RxObject.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <map>
#include <utility>
#include <vector>

class OdDbDatabase;
class OdDbPlotSettingsValidator;
class CKvPlotSettings;
class CKvPlotSettingsList;
class CKvPreferencesPlotSettings;

// The platform's print information object (an Objective-C object on macOS).
typedef struct objc_object NSPrintInfo;

// The one interface through which every page setup is read, changed, copied and compared,
// whatever holds its values. The virtual operations keep a fixed order: callers outside this
// library depend on it.
class KVEXPORT_API CKvPlotSettingsBase
{
public:
    // Plot window: the x and y of one corner, then of the opposite corner.
    struct Window
    {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
    };

    // Plot offset in millimetres.
    struct Offset
    {
        double x = 0.0;
        double y = 0.0;
    };

    // Change mask: one bit per page-setup attribute in getter order.
    typedef unsigned long Values;

    // While it lives, the page setup that made it does not recompute its plot data after each
    // change. Releasing it sets (restore true) or clears the mask bits in the flag word, once.
    class KVEXPORT_API RecomputationHold
    {
    public:
        RecomputationHold() = default;
        RecomputationHold(OdUInt32* flagWord, OdUInt32 mask, bool restoreValue);
        RecomputationHold(RecomputationHold&& other) noexcept;
        RecomputationHold& operator=(RecomputationHold&& other) noexcept;
        RecomputationHold(const RecomputationHold&) = delete;
        RecomputationHold& operator=(const RecomputationHold&) = delete;
        ~RecomputationHold();

        void release();
        bool isActive() const { return m_flagWord != nullptr; }

    private:
        OdUInt32* m_flagWord = nullptr;
        OdUInt32 m_mask = 0;
        bool m_restoreValue = true;
    };

    // Storage kinds as storageType() answers them.
    enum StorageKind
    {
        kDrawing = 0,
        kHandle = 1,
        kMemory = 2,
        kPrintSettings = 3,
        kConfigurationFile = 4,
        kSdkView = 5,
        kEmptyHandle = 6
    };

    CKvPlotSettingsBase() = default;

    // --- virtual operations, in slot order -------------------------------------------------
    virtual int storageType() const = 0;
    virtual bool validated() const;
    virtual ~CKvPlotSettingsBase();

    virtual void assign(const OdDbPlotSettings& settings);
    virtual void copy(OdDbPlotSettings& settings) const;
    virtual operator OdSmartPtr<OdDbPlotSettings>() = 0;
    virtual OdSmartPtr<OdDbPlotSettings> ref() = 0;

    virtual bool assign(const NSPrintInfo* printInfo);
    virtual bool copy(NSPrintInfo* printInfo);
    virtual bool update(NSPrintInfo* printInfo);
    virtual bool assign(const CKvPreferencesPlotSettings* preferences);
    virtual void copy(CKvPreferencesPlotSettings* preferences) const;

    virtual void rawAssign(const CKvPlotSettingsBase& source) = 0;
    virtual bool isValid();

    virtual OdDbDatabase* database() const = 0;
    virtual void setDatabase(OdDbDatabase* database) = 0;
    virtual bool isModel() const = 0;
    virtual CKvString name() const = 0;
    virtual CKvString printerName() const;
    virtual CKvString systemPrinterName() const = 0;
    virtual CKvString paperName() const;
    virtual CKvString systemPaperName() const = 0;
    virtual CKvString viewName() const = 0;
    virtual CKvString currentStylesheet() const = 0;
    virtual OdDbPlotSettings::PlotPaperUnits paperUnits() const = 0;
    virtual double paperWidth() const = 0;
    virtual double paperHeight() const = 0;
    virtual double topMargin() const = 0;
    virtual double rightMargin() const = 0;
    virtual double bottomMargin() const = 0;
    virtual double leftMargin() const = 0;
    virtual bool useStdScale() const = 0;
    virtual OdDbPlotSettings::StdScaleType scaleType() const = 0;
    virtual double scaleFactor() const;
    virtual double numerator() const = 0;
    virtual double denominator() const = 0;
    virtual bool scaleLineweights() const = 0;
    virtual OdDbPlotSettings::PlotType plotType() const = 0;
    virtual Window window() const = 0;
    virtual OdDbPlotSettings::ShadePlotType shadePlot() const = 0;
    virtual OdDbPlotSettings::ShadePlotResLevel shadePlotResLevel() const = 0;
    virtual int shadePlotCustomDPI() const = 0;
    virtual OdDbPlotSettings::PlotRotation rotation() const = 0;
    virtual bool centered() const = 0;
    virtual Offset offset() const = 0;
    virtual Offset relativeOffset() const = 0;
    virtual OdGePoint2d paperImageOrigin() const = 0;
    virtual bool usePrintStyles() const = 0;
    virtual bool displayPrintStyles() const = 0;
    virtual bool useLineWeights() const = 0;
    virtual bool printSheetLast() const = 0;
    virtual bool hideGeometry() const = 0;
    virtual bool printToFile() const;
    virtual bool printStamp() const;
    virtual int numberOfCopies() const;

    virtual bool setModel(bool model) = 0;
    virtual bool setName(const CKvString& name) = 0;
    virtual bool setPrinterName(const CKvString& shownName);
    virtual bool setSystemPrinterName(const CKvString& name) = 0;
    virtual bool setPaperName(const CKvString& shownName);
    virtual bool setSystemPaperName(const CKvString& canonicalName) = 0;
    virtual bool setPaperUnits(OdDbPlotSettings::PlotPaperUnits units) = 0;
    virtual bool setUseStdScale(bool use) = 0;
    virtual bool setScaleType(OdDbPlotSettings::StdScaleType type) = 0;
    virtual bool setCustomPrintScale(double numerator, double denominator) = 0;
    virtual bool setScaleLineweights(bool scale) = 0;
    virtual bool setPlotType(OdDbPlotSettings::PlotType type) = 0;
    virtual bool setViewName(const CKvString& name) = 0;
    virtual bool setWindow(Window window) = 0;
    virtual bool setCurrentStylesheet(const CKvString& name) = 0;
    virtual bool setShadePlot(OdDbPlotSettings::ShadePlotType type) = 0;
    virtual bool setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel level) = 0;
    virtual bool setShadePlotCustomDPI(int dpi) = 0;
    virtual bool setRotation(OdDbPlotSettings::PlotRotation rotation) = 0;
    virtual bool setCentered(bool centered) = 0;
    virtual bool setOffset(Offset offset) = 0;
    virtual bool setRelativeOffset(Offset offset) = 0;
    virtual bool setPaperImageOrigin(OdGePoint2d origin) = 0;
    virtual bool setUsePrintStyles(bool use) = 0;
    virtual bool setDisplayPrintStyles(bool display) = 0;
    virtual bool setUseLineWeights(bool use) = 0;
    virtual bool setPrintSheetLast(bool last) = 0;
    virtual bool setHideGeometry(bool hide) = 0;
    virtual bool setPrintToFile(bool toFile);
    virtual bool setPrintStamp(bool stamp);
    virtual bool setNumberOfCopies(int copies);
    virtual bool setMargins(double left, double top, double right, double bottom) = 0;
    virtual bool setPaperSize(double width, double height) = 0;
    virtual bool setScaleFactor(double factor);
    virtual int usePlotTransparency() const = 0;
    virtual void setUsePlotTransparency(bool use) const = 0;
    virtual RecomputationHold disablePlotDataRecomputation();
    virtual int computePlotData();
    // --- end of the virtual operations -----------------------------------------------------

    CKvPlotSettingsBase& operator=(const CKvPlotSettingsBase& source);
    CKvPlotSettingsBase& operator=(const OdDbPlotSettings& source);
    CKvPlotSettingsBase& operator=(const CKvPreferencesPlotSettings* source);
    CKvPlotSettingsBase& operator=(const NSPrintInfo* source);

    // Takes every value of the source through this page setup's own setters.
    void copyObject(const CKvPlotSettingsBase& source);
    void assign(const CKvPlotSettingsBase& source);
    void copy(CKvPlotSettingsBase& target) const;

    // Asks the host's plot-settings validator to bring the derived plot data up to date.
    void validate();
    static void validate(OdDbPlotSettings* settings);
    // The page-setup validator that the host's system services hand out, or null.
    static OdDbPlotSettingsValidator* hostValidator();

    // A new page setup on the heap that the caller owns, or null for a kind that is not copied.
    CKvPlotSettingsBase* createCopy() const;
    // A new handle that takes shared ownership of this heap object.
    CKvPlotSettings* createRef();

    // The change mask: one bit for each attribute in which the other page setup differs from
    // this one, whatever the storage kinds.
    Values difference(const CKvPlotSettingsBase& other);
    // True exactly when difference() is 0.
    bool operator==(const CKvPlotSettingsBase& other);

    static int defaultStorageType();
    static int flags();
    static const CKvString noneDevice;

    // Shown and stored device and paper names, defaults and printer information
    // (KvPlotSettingsNames.cpp).
    // The none device's shown name (or an empty name) gives "None"; any other name is kept.
    static CKvString toSystemPrinterName(const CKvString& shownName);
    // The canonical name of a device's paper from its local name; empty without a configuration.
    static CKvString toSystemPaperName(const CKvString& printer, const CKvString& localPaper);
    // The local name of a device's paper from its canonical name; empty without a configuration.
    static CKvString toPaperName(const CKvString& printer, const CKvString& canonicalPaper);
    // The shown paper names of this page setup's device.
    std::vector<CKvString> allPaperNames() const;
    // Whether the shown paper name is one of the device's.
    bool isPaperValid(const CKvString& shownPaper) const;
    bool isPaperValid() const;
    // The same paper size within half a unit, in either orientation (no unit conversion).
    bool isPaperEqual(const CKvPlotSettingsBase& other) const;
    // The default sheet of the named platform printer in millimetres, the longer side first
    // for a portrait sheet; (420, 297) for a printer the platform does not list.
    static std::pair<double, double> defaultSystemPaperSize(const CKvString& printer);
    // The canonical name of the device's paper closest to defaultSystemPaperSize.
    static CKvString defaultSystemPaperName(const CKvString& printer);
    // Switches to the platform's default printer (or "None") and its default paper.
    void setDefaultPrinterAndPaperName();
    // Driver, location and comment of the device's configuration, whether plot to file may be
    // chosen, is on, and whether a print stamp is possible.
    void info(CKvString& driver, CKvString& location, CKvString& comment, bool& canChoosePlotToFile,
              bool& plotToFile, bool& printStampPossible) const;

    // What a page setup may choose from (KvPlotSettingsCatalogues.cpp).
    // Device names of the host's validator without the built-in devices and the none device.
    static std::vector<CKvString> allPrinterNames();
    // The foreign device-file names the built-in devices accept, when the host's alias-names
    // option is on; else empty.
    static std::vector<CKvString> allPrinterAliasNames();
    // Whether the name is one of allPrinterNames() or allPrinterAliasNames() (exact).
    static bool isPrinterValid(const CKvString& name);
    bool isPrinterValid() const;
    // Shown paper names of the device, sorted, custom papers ("Custom Size-...") last.
    static std::vector<CKvString> allPaperNames(const CKvString& deviceName);
    // The translated "None", then the style tables of the drawing's plot-style mode.
    std::vector<CKvString> allStyleNames() const;
    // The named views of the drawing that lie in this page setup's space.
    std::vector<CKvString> allViewNames() const;

    // The none device as shown: the translation of "None" in the context "CKvDlgPrint".
    static CKvString shownNoneDevice();

    // The named print configurations of the installed page-setup manager.
    // Every configuration is attached to the database; the result holds those of the space.
    static CKvPlotSettingsList availablePlotSettings(bool model, OdDbDatabase* database);
    // All configurations; their databases stay as they are.
    static CKvPlotSettingsList allPlotSettings(OdDbDatabase* database);
    // The configurations of this page setup's space and database; empty without a database.
    CKvPlotSettingsList availablePlotSettings() const;
    std::vector<CKvString> availablePlotSettingNames() const;
    // Replaces the installed manager's configuration list and layout map with new ones read
    // from the print-configuration folder; the old list writes itself back first.
    static void resetPlotSettings();

    // Side values of the platform's print information objects, guarded by g_PlotSettingsMutex.
    typedef QMap<QString, QVariant> PrintInfoDictionary;
    static std::map<const NSPrintInfo*, PrintInfoDictionary> s_Dictionaries;

protected:
    // Derived kinds that copy from another page setup at construction build their own members
    // first and then call copyObject themselves.
    CKvPlotSettingsBase(const CKvPlotSettingsBase&) = default;
};

// |x1 - x2| + |y1 - y2|.
KVEXPORT_API double diff(double x1, double y1, double x2, double y2);

// The named print configuration of that name, or an empty handle.
KVEXPORT_API CKvPlotSettings CKvPlotSettingsBase_fromSettings(CKvString name);

extern KVEXPORT_API QMutex g_PlotSettingsMutex;

#endif
