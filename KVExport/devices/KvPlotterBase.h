#ifndef KV_PLOTTER_BASE_H
#define KV_PLOTTER_BASE_H

#include "KvExportDefs.h"
#include "KvExportSettings.h"
#include "KvMediaInfo.h"
#include "KvPlPlotConfigInfo.h"
#include "KvPlotterRef.h"

#include "DbPlotSettings.h"
#include "DbPlotSettingsValidatorPE.h"
#include "KvHairlineModule.h"
#include "KvMutex.h"
#include "KvProgressorUtils.h"
#include "KvString.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <atomic>
#include <map>
#include <vector>

class CKvPlCustomProperties;
class CKvPlCustomPropertiesDialog;
class CKvPlPlotConfig;
class CKvPlPlotConfigImp;
class CKvPlPlotInfo;
class CKvPlPlotPageInfo;
class CKvPlPlotProgress;
class CKvPlViewport;
class CKvVectorizeDevice;
class CKvView;
class CKvViewDrawContext;
class CKvViewDrawInfo;
class QPainter;

// One output device ("plotter") and its plot protocol. The plot engine drives it step by
// step; each step answers 0 on success and 4 when the device does not provide it or it
// failed. The base answers 4 to every step, so a device that is plotted overrides the
// steps it is driven through.
//
// The configuration manager creates and owns every plotter and lets it go when the list
// holding it is cleared or rebuilt; a pointer to a plotter (or to its configuration,
// identity, custom properties) is valid only until then, unless the caller holds a
// reference (CKvPlotterRef): a plot run holds its device, so that a refresh on another
// thread frees it only when the run lets it go.
class KVEXPORT_API CKvPlotterBase : public KvProgressorUtils::Progressible
{
public:
    // Settings that only a device file carries.
    struct PCXData
    {
        CKvString filePath; // the device file the plotter was read from
        bool truetype_as_text = true;
        int raster_hint = 6;
        int ole_hint = 6;
        int resolution_colors_tradeoff = 50;
        int dmOrientation = 1;
        MediaInfo currentPaper;
        std::map<CKvString, CKvString> custom;

        // The record's part of a device file: the PCXData element, its custom element, and
        // the current paper's MediaInfo element (named after the paper's local name).
        CKvString toXml() const;
        CKvString customToXml() const;
        CKvString currentPaperToXml() const;
        // The value of that custom key (exact), or empty.
        CKvString get(const CKvString& key) const;
    };

    // The outcome of reading a device file or importing a plotter configuration.
    class KVEXPORT_API PCXImportStatus
    {
    public:
        enum Source
        {
            kPlatformList = 0,
            kDeviceFile = 1,
            kPC3File = 2
        };
        enum Status
        {
            kNone = 0,
            kInformation = 1,
            kWarning = 2,
            kError = 3
        };
        struct Error
        {
            enum Code
            {
                kPaperNotFound = 1,
                kPMPFileMissing = 2,
                kDriverMissing = 3,
                kSettingNotStored = 4 // a setting that a device file cannot hold was left out
            };
            Error(Status status, Code code, const CKvString& text) : status(status), code(code), text(text) {}
            Status status;
            Code code;
            CKvString text;
        };

        void reset();
        void addInfo(Error::Code code, const CKvString& text);
        void addWarning(Error::Code code, const CKvString& text);
        void addError(Error::Code code, const CKvString& text);
        bool noIssues() const { return worst == kNone; }
        bool has(Error::Code code) const;
        std::vector<Error> infos();
        std::vector<Error> warnings();
        std::vector<Error> errors();
        // The text of the last entry of the worst status; empty without issues.
        CKvString lastSeverestMessage();

        Source source = kPlatformList;
        Status worst = kNone;
        std::map<Status, std::vector<Error>> entries;

    private:
        void add(Status status, Error::Code code, const CKvString& text);
    };

    // What a plot device is made for. Callers copy the job's hairline data in before
    // CreatePlotDevice.
    struct Options
    {
        explicit Options(CKvPlotterBase* plotter) : plotter(plotter) {}
        int reserved = 0;
        CKvHairlineModule::HairlineData hairline; // its first byte switches hairlines on
        CKvPlotterBase* plotter;
    };

    // The None plotter: no device at all.
    CKvPlotterBase();
    // A device of that name (device name and full path) and type.
    CKvPlotterBase(const CKvString& name, KvDeviceType type);

    // --- plot protocol, in slot order ----------------------------------------------------
    virtual ~CKvPlotterBase();
    // Fills the media list from the device's paper table.
    virtual void PlotterCreate();
    virtual void PlotterDestroy();
    virtual CKvExportSettings* GetExportSettings() const;
    // No ownership taken.
    virtual void SetExportSettings(CKvExportSettings* settings);
    virtual void Prepare(const CKvString& fileName, bool plotToFile);
    // The base copies the paper and answers the custom properties' resolution on both axes.
    virtual void AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
                             const CKvString& canonicalMediaName, OdDbPlotSettings::ShadePlotResLevel level,
                             const DPI& dpi, CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi);
    virtual void AdjustColor(bool color);
    virtual void AdjustPaperSource(int source);
    virtual void AdjustDuplexMode(int duplex);
    virtual void AdjustCollate(bool collate);
    virtual int BeginPlot(CKvPlPlotProgress* progress);
    virtual int EndPlot();
    virtual int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies,
                              bool plotToFile, const CKvString& fileName);
    virtual int EndDocument();
    virtual int BeginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& plotInfo, bool lastPage);
    virtual int EndPage();
    virtual int BeginGenerateGraphics();
    virtual int BeginGenerateGraphics(CKvPlViewport*& viewport);
    virtual int EndGenerateGraphics();
    virtual CKvPlCustomProperties* GetCustomProperties() const;
    virtual CKvPlCustomPropertiesDialog* GetCustomPropertiesDialog() const;
    // False in the base; devices that draw vectors answer true.
    virtual bool IsVectorPlotter();
    // The host's hairline device for the options when hairline plotting is on, else null.
    // Derived devices build their own device when the base answers null.
    virtual CKvVectorizeDevice* CreatePlotDevice(const Options& options);
    // Merges the custom papers kept in the host profile into the media list.
    virtual bool LoadPlotter();
    // Writes the papers to the host profile ("plotters/" + device name + "/papers").
    virtual bool SavePlotter();
    // Paints the print stamp into the printable area of the job being plotted, when the
    // host's stamp is on and the current device can carry one; nothing for a null painter.
    virtual void PrintPrintStamp(QPainter* painter);
    virtual void AdjustBeforeUpdate(CKvVectorizeDevice& device, CKvViewDrawContext& context,
                                    CKvViewDrawInfo& info, CKvView& view);
    virtual void Reset();
    virtual bool isPDF() const;
    virtual bool isSystemPrinter() const;
    // The device file's current paper when the configuration lists it, else the first paper.
    virtual CKvString initialPaper();
    // Replaces the media list with the base paper table.
    virtual void CreateMediaMap(CKvPlPlotConfigImp* config);
    // --- end of the plot protocol --------------------------------------------------------

    CKvPlPlotConfigInfo* GetInfo() { return &m_info; }
    const CKvPlPlotConfigInfo* GetInfo() const { return &m_info; }
    CKvPlPlotConfig* GetPlotConfig() const { return m_config; }
    CKvPlPlotConfigImp* GetPlotConfigImp() const;
    // Null while unset.
    const OdDbPlotSettingsValidator2PE::StdConfigs* GetConfigType() const;
    // A negative value unsets it.
    void SetConfigType(OdDbPlotSettingsValidator2PE::StdConfigs type);
    PCXData& pcxData() { return m_pcxData; }
    PCXImportStatus& pcxImportStatus() { return m_importStatus; }
    const PCXImportStatus& pcxImportStatus() const { return m_importStatus; }
    CKvString getComment() const;
    void setComment(const CKvString& comment);
    CKvString lastError() const { return m_lastError; }
    // A device-file device: its unique name differs from its device name (exact).
    bool isPCX() const;
    // The unique name ignoring case, or one of the alias names exactly.
    bool matches(const CKvString& name) const;
    const std::vector<CKvString>& aliasNames() const { return m_aliasNames; }
    // Guards the media list of devices that fill it from the platform.
    CKvMutex::Locker lockScoped() const { return m_mediaMutex.lockScoped(); }
    static bool IsSpoolerServiceStarted() { return true; }

    // Whether this device plots for the given one: it is that device, or draws on its
    // behalf (a preview device for the device it previews, see setStandsFor).
    bool standsFor(const CKvPlotterBase& device) const;
    // The device that this one draws for (held); null: only itself.
    void setStandsFor(CKvPlotterBase* device) { m_standsFor.reset(device); }

    // References: the owner holds the first one from construction on. The owner lets the
    // device go with releaseReference() instead of deleting it; the last one deletes it.
    void addReference() const;
    void releaseReference() const;

    // One paper as the MediaInfo element of a device file (ten lines).
    static CKvString MediaInfo2Xml(const MediaInfo& paper, const CKvString& canonicalName);

    // --- print stamp ----------------------------------------------------------------------
    // The stamp's text for the job: the facts the host's stamp settings switch on, joined by
    // ", "; empty when the host has no stamp settings.
    QString getPrintStamp(const CKvExportSettings* settings) const;
    // Puts the text rectangle (its size in, its position out) into the corner of the area
    // that the host's stamp settings name, and answers where the painter's origin goes, the
    // clockwise turn in degrees and the Qt alignment flags of the text.
    void getLocation(QPointF& position, double& angle, QRectF& textRect, int& flags,
                     const QRectF& area) const;
    void getTopLeft(QPointF& position, double& angle, QRectF& textRect, int& flags) const;
    void getTopRight(QPointF& position, double& angle, QRectF& textRect, int& flags) const;
    void getBottomRight(QPointF& position, double& angle, QRectF& textRect, int& flags) const;
    void getBottomLeft(QPointF& position, double& angle, QRectF& textRect, int& flags) const;

    // The base paper table (46 rows, translation context "CKvPlotterBase").
    static const MediaInfoBase* baseMediaTable(int& count);

protected:
    void addAliasName(const CKvString& name) { m_aliasNames.push_back(name); }
    // Replaces the custom-properties dialog object.
    void setCustomPropertiesDialog(CKvPlCustomPropertiesDialog* dialog);

private:
    CKvPlotterBase(const CKvPlotterBase&) = delete;
    CKvPlotterBase& operator=(const CKvPlotterBase&) = delete;

    CKvString profileGroupKey() const;

    CKvPlPlotConfigInfo m_info;
    CKvPlPlotConfig* m_config = nullptr;
    CKvExportSettings* m_exportSettings = nullptr;
    bool m_configTypeSet = false;
    OdDbPlotSettingsValidator2PE::StdConfigs m_configType = OdDbPlotSettingsValidator2PE::kNoneDevice;
    CKvPlCustomProperties* m_customProperties = nullptr;
    CKvPlCustomPropertiesDialog* m_customPropertiesDialog = nullptr;
    PCXData m_pcxData;
    PCXImportStatus m_importStatus;
    CKvString m_lastError;
    std::vector<CKvString> m_aliasNames;
    mutable CKvMutex m_mediaMutex;
    mutable std::atomic<int> m_references{1};
    CKvPlotterRef m_standsFor;
};

#endif
