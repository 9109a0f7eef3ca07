#ifndef KV_PL_PLOT_CONFIG_IMP_H
#define KV_PL_PLOT_CONFIG_IMP_H

#include "KvCustomMediaListImpl.h"
#include "KvPlotterRef.h"
#include "KvMediaInfo.h"
#include "KvPlObject.h"
#include "KvPlPlotConfig.h"

#include "KvString.h"

#include <vector>

class CKvPlotterBase;

// Implementation of CKvPlPlotConfig, filled and read directly by the device side (device
// constructors, device-file readers, system printers, the paper-size editor).
//
// Paper lookups by name ignore case unless said otherwise. Every paper query and edit
// except setCurrentMediaViaCanonicalName, SetMedias and MergeMedias first refreshes an
// empty media list (which only a system printer can fill).
class KVEXPORT_API CKvPlPlotConfigImp : public CKvPlObjectImp, public CKvCustomMediaListImpl
{
public:
    struct DescriptionFields
    {
        CKvString driver, location, comment, port, server, tagLine;
    };

    CKvPlPlotConfigImp();
    ~CKvPlPlotConfigImp() override;

    // Copies everything but the current media from the other implementation.
    void copyFrom(const CKvPlPlotConfigImp& source);

    // --- the public configuration's operations ------------------------------------------
    void getDescriptionFields(CKvString& driver, CKvString& location, CKvString& comment, CKvString& port,
                              CKvString& server, CKvString& tagLine) const;
    const CKvString& deviceName() const;
    const CKvString& fullPath() const;
    int maxDeviceDPI() const;
    KvDeviceType deviceType() const;
    void getCanonicalMediaNameList(std::vector<CKvString>& names) const;
    void getLocalMediaName(const CKvString& canonicalName, CKvString& localName) const;
    void getCanonicalMediaName(const CKvString& localName, CKvString& canonicalName) const;
    int getMediaPaperId(const CKvString& canonicalName) const;
    void getMediaBounds(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                        OdGePoint2d& size, OdDbPlotSettingsValidator2PE::Margins& margins,
                        OdDbPlotSettings::PlotPaperUnits& units) const;
    void getMediaSize(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation, OdGePoint2d& size,
                      OdDbPlotSettings::PlotPaperUnits& units) const;
    void setMediaBounds(const CKvString& canonicalName, const OdDbPlotSettingsValidator2PE::Margins& margins);
    const CKvString& getCurrentMedia() const { return m_currentMedia; }
    void setCurrentMedia(const CKvString& localName) { m_currentMedia = localName; }
    void setCurrentMediaViaCanonicalName(const CKvString& canonicalName);
    void refreshMediaNameList();
    bool isPlotToFile() const { return m_plotToFile; }
    int setPlotToFile(bool toFile);
    bool isPlotStamp() const { return m_plotStamp; }
    int setPlotStamp(bool stamp);
    int getDefaultFileExtension(CKvString& extension, CKvString& filter) const;
    CKvPlPlotConfig::PlotToFileCapability plotToFileCapability() const { return m_capability; }
    bool saveToPC3(const CKvString& path);
    bool saveToProfile();
    CKvPlCustomProperties* GetCustomProperties();
    CKvPlCustomPropertiesDialog* GetCustomPropertiesDialog();
    bool isVectorPlotter() const;
    bool isSpoolerServiceStarted() const;
    CKvString firstMedia() const;
    bool hasMedia(const OdString& canonicalName, OdString* foundName);
    bool addMedia(OdString& canonicalName, const OdGePoint2d& size,
                  const OdDbPlotSettingsValidator2PE::Margins& margins, OdDbPlotSettings::PlotPaperUnits units);
    bool removeMedia(const OdString& canonicalName);
    CKvString getFormName();
    int getRotation();

    // --- device side ---------------------------------------------------------------------
    void SetPlotDevice(CKvPlotterBase* device) { m_device = device; }
    CKvPlotterBase* GetPlotDevice() const { return m_device; }
    void SetDriverName(const CKvString& text) { m_description.driver = text; }
    void SetLocationName(const CKvString& text) { m_description.location = text; }
    void SetComment(const CKvString& text) { m_description.comment = text; }
    void SetPortName(const CKvString& text) { m_description.port = text; }
    void SetServerName(const CKvString& text) { m_description.server = text; }
    void SetTagLine(const CKvString& text) { m_description.tagLine = text; }
    CKvString getComment() const { return m_description.comment; }
    // 2 (must plot to file) turns plot to file on, every other value off.
    void SetPlotToFileCapability(CKvPlPlotConfig::PlotToFileCapability capability);
    void SetDefaultFileExtension(const CKvString& extension, const CKvString& filter);
    // The media list, refreshed first when it is empty.
    MediaList& GetMedias();
    const MediaList& GetMedias() const;
    // Replaces the list by a built-in paper table; local names are translated in the
    // context when one is given.
    void SetMedias(const MediaInfoBase* table, int count, const char* context);
    void SetMedias(const MediaList& list);
    // Each incoming paper overwrites the first paper whose canonical or local name equals
    // its canonical name (else its local name) exactly, keeping that paper's custom flag;
    // without a match it is appended.
    void MergeMedias(const MediaList& list);

private:
    void refreshIfEmpty() const;
    // Index of the first paper whose canonical name matches ignoring case, or -1.
    int findCanonical(const CKvString& canonicalName) const;

    CKvPlotterBase* m_device = nullptr;
    // A copy of a device's configuration (not the device's own) holds the device.
    CKvPlotterRef m_heldDevice;
    DescriptionFields m_description;
    mutable MediaList m_medias;
    bool m_plotToFile = false;
    bool m_plotStamp = false;
    CKvString m_defaultExtension;
    CKvString m_fileFilter;
    CKvPlPlotConfig::PlotToFileCapability m_capability = CKvPlPlotConfig::kNoPlotToFile;
    CKvString m_currentMedia;
};

#endif
