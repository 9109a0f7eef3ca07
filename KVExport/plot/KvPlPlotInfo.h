#ifndef KV_PL_PLOT_INFO_H
#define KV_PL_PLOT_INFO_H

#include "KvPlObject.h"

#include "DbObjectId.h"
#include "DbPlotSettings.h"
#include "OdArray.h"

class CKvPlPlotConfig;

typedef OdArray<OdSmartPtr<OdDbPlotSettings>, OdObjectsAllocator<OdSmartPtr<OdDbPlotSettings>>>
    KvPlotSettingsArray;
typedef OdArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId>> KvLayoutIdArray;

// Implementation of CKvPlPlotInfo: the job's layouts, override page setups and device
// override, and what validation made of them. The two configurations are private copies
// owned here; the validated page setup is held with one reference.
class KVEXPORT_API CKvPlPlotInfoImp : public CKvPlObjectImp
{
public:
    CKvPlPlotInfoImp() = default;
    ~CKvPlPlotInfoImp() override;

    void setLayout(const OdDbObjectId& layoutId);
    void setLayouts(const KvLayoutIdArray& layoutIds) { m_layouts = layoutIds; }
    OdDbObjectId layout() const;
    KvLayoutIdArray layouts() const { return m_layouts; }

    void setOverrideSettings(const OdDbPlotSettings* plotSettings);
    void setOverrideSettings(const KvPlotSettingsArray& plotSettings) { m_overrides = plotSettings; }
    OdDbPlotSettings* overrideSettings() const;
    const KvPlotSettingsArray& overrideSettingsArray() const { return m_overrides; }

    void setDeviceOverride(const CKvPlPlotConfig* config);
    CKvPlPlotConfig* deviceOverride() const { return m_deviceOverride; }

    int setValidatedSettings(const OdDbPlotSettings* plotSettings);
    OdDbPlotSettings* validatedSettings() const { return m_validatedSettings; }
    void setValidatedConfig(const CKvPlPlotConfig* config);
    CKvPlPlotConfig* validatedConfig() const { return m_validatedConfig; }

    bool isValidated() const { return m_validated; }
    void SetIsValidated(bool validated) { m_validated = validated; }
    OdInt32 mergeStatus() const { return m_mergeStatus; }

    bool isCompatibleDocument(const CKvPlPlotInfoImp& other) const;

private:
    CKvPlPlotInfoImp(const CKvPlPlotInfoImp&) = delete;
    CKvPlPlotInfoImp& operator=(const CKvPlPlotInfoImp&) = delete;

    // Copies the configuration into the private one, made on first use; a null
    // configuration removes the private copy.
    static void storeCopy(CKvPlPlotConfig*& copy, const CKvPlPlotConfig* config);

    KvLayoutIdArray m_layouts;
    KvPlotSettingsArray m_overrides;
    CKvPlPlotConfig* m_deviceOverride = nullptr;
    OdDbPlotSettings* m_validatedSettings = nullptr;
    CKvPlPlotConfig* m_validatedConfig = nullptr;
    bool m_validated = false;
    OdInt32 m_mergeStatus = 0;
};

// What one plot job plots: its layouts, the page setups that override the layouts' own and
// an optional device that overrides the current one. The validator adds the validated page
// setup and configuration that the engine plots with. Every operation forwards to
// CKvPlPlotInfoImp.
class KVEXPORT_API CKvPlPlotInfo : public CKvPlObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlPlotInfo);

    CKvPlPlotInfo();
    explicit CKvPlPlotInfo(CKvPlSystemInternals* impl);

    void addRef() override {}
    void release() override {}
    // A plot info keeps its content: copying into it does nothing.
    void copyFrom(const OdRxObject* source) override;

    void setLayout(OdDbObjectId& layoutId);
    void setLayouts(const KvLayoutIdArray& layoutIds);
    // The first layout, or the null id.
    OdDbObjectId layout() const;
    KvLayoutIdArray layouts() const;

    // One override page setup (a null one is kept as a null entry).
    void setOverrideSettings(const OdDbPlotSettings* plotSettings);
    void setOverrideSettings(KvPlotSettingsArray plotSettings);
    // The first override page setup, or null.
    OdDbPlotSettings* overrideSettings() const;
    const KvPlotSettingsArray& overrideSettingsArray() const;

    // Copies the configuration into the plot info's own device override; null removes it.
    void setDeviceOverride(const CKvPlPlotConfig* config);
    CKvPlPlotConfig* deviceOverride() const;

    int setValidatedSettings(const OdDbPlotSettings* plotSettings);
    OdDbPlotSettings* validatedSettings() const;
    void setValidatedConfig(const CKvPlPlotConfig* config);
    CKvPlPlotConfig* validatedConfig() const;

    bool isValidated() const;
    OdInt32 mergeStatus() const;
    // Whether the two validated jobs can share one output document: same device, same
    // paper bounds and units, same rotation.
    bool isCompatibleDocument(const CKvPlPlotInfo& other) const;

    CKvPlPlotInfoImp* impl() const { return static_cast<CKvPlPlotInfoImp*>(m_pImpl); }
};

#endif
