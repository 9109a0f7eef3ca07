#ifndef KV_PL_PLOT_CONFIG_H
#define KV_PL_PLOT_CONFIG_H

#include "KvPlObject.h"
#include "KvPlPlotConfigInfo.h"

#include "DbPlotSettings.h"
#include "DbPlotSettingsValidatorPE.h"
#include "Ge/GePoint2d.h"
#include "KvString.h"

#include <vector>

class CKvPlCustomProperties;
class CKvPlCustomPropertiesDialog;
class CKvPlPlotConfigImp;

// One output device's configuration as the plot object model shows it: description
// texts, papers, current paper, output switches, default file extension and plot-to-file
// capability. Every device owns exactly one; it lives as long as the device, so a pointer
// to it is valid only until the configuration manager lets that device go (see
// CKvPlPlotConfigManager), unless the device is held (CKvPlotterRef). A configuration
// copied from a device's (a plot info's validated configuration, a device override) holds
// that device itself. Every operation forwards to CKvPlPlotConfigImp.
class KVEXPORT_API CKvPlPlotConfig : public CKvPlObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlPlotConfig);

    enum PlotToFileCapability : int
    {
        kNoPlotToFile = 0,
        kPlotToFileAllowed = 1,
        kMustPlotToFile = 2
    };

    CKvPlPlotConfig();
    explicit CKvPlPlotConfig(CKvPlSystemInternals* impl);
    // A configuration with its own implementation, copied from the given one (when not null).
    explicit CKvPlPlotConfig(const CKvPlPlotConfig* source);

    void addRef() override {}
    void release() override {}
    // From another configuration: everything but the current media, which stays.
    void copyFrom(const OdRxObject* source) override;

    virtual void getDescriptionFields(CKvString& driver, CKvString& location, CKvString& comment,
                                      CKvString& port, CKvString& server, CKvString& tagLine) const;
    virtual const CKvString& deviceName() const;
    virtual const CKvString& fullPath() const;
    virtual int maxDeviceDPI() const;
    virtual KvDeviceType deviceType() const;
    virtual void getCanonicalMediaNameList(std::vector<CKvString>& names);
    virtual void getLocalMediaName(const CKvString& canonicalName, CKvString& localName) const;
    virtual void getCanonicalMediaName(const CKvString& localName, CKvString& canonicalName) const;
    virtual int getMediaPaperId(const CKvString& canonicalName) const;
    virtual void getMediaBounds(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                                OdGePoint2d& size, OdDbPlotSettingsValidator2PE::Margins& margins,
                                OdDbPlotSettings::PlotPaperUnits& units) const;
    virtual void getMediaSize(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                              OdGePoint2d& size, OdDbPlotSettings::PlotPaperUnits& units) const;
    virtual void setMediaBounds(const CKvString& canonicalName,
                                const OdDbPlotSettingsValidator2PE::Margins& margins);
    virtual const CKvString& getCurrentMedia() const;
    virtual void setCurrentMedia(const CKvString& localName);
    virtual void setCurrentMediaViaCanonicalName(const CKvString& canonicalName);
    virtual void refreshMediaNameList();
    virtual bool isPlotToFile() const;
    virtual int setPlotToFile(bool toFile);
    virtual bool isPlotStamp() const;
    virtual int setPlotStamp(bool stamp);
    virtual int getDefaultFileExtension(CKvString& extension, CKvString& filter) const;
    virtual PlotToFileCapability plotToFileCapability() const;
    virtual bool saveToPC3(const CKvString& path);
    virtual bool saveToProfile();
    virtual CKvPlCustomProperties* GetCustomProperties();
    virtual CKvPlCustomPropertiesDialog* GetCustomPropertiesDialog();
    virtual bool isVectorPlotter() const;
    virtual bool isSpoolerServiceStarted() const;
    virtual CKvString firstMedia() const;
    virtual bool hasMedia(const OdString& canonicalName, OdString* foundName);
    // Adds a custom paper; an empty name is made from the size and units and handed back.
    // False, with nothing changed, when the name is already listed (ignoring case).
    virtual bool addMedia(OdString& canonicalName, const OdGePoint2d& size,
                          const OdDbPlotSettingsValidator2PE::Margins& margins,
                          OdDbPlotSettings::PlotPaperUnits units);
    // Removes the first paper of that name (ignoring case); false when there is none.
    virtual bool removeMedia(const OdString& canonicalName);
    virtual CKvString getFormName();
    virtual int getRotation();

    CKvPlPlotConfigImp* impl() const;
};

#endif
