#ifndef KV_PL_PLOT_CONFIG_MGR_IMP_H
#define KV_PL_PLOT_CONFIG_MGR_IMP_H

#include "KvPlPlotConfigMgr.h"

#include "KvMutex.h"

#include <atomic>

class CKvPlotterBase;
class CKvSystemPrinter;

// The configuration manager. It keeps the None plotter (no device at all), the None system
// printer, and three lists that it builds when first needed: the platform's system printers,
// the built-in devices (DWF, PDF, JPG, PNG, SVG) and the devices of the device-file folder.
// Devices are listed in that order, after the None plotter.
//
// Every operation runs under one recursive mutex, except GetCurrentDevice, which reads the
// current device atomically without it. A caller that must not see the current device
// change under it holds lockScoped(). A system printer takes this mutex before its own media
// mutex, never the other way round.
//
// When a refresh rebuilds the list holding the current device, the device of the same
// unique name in the new list becomes current (else the None plotter); clearing a list
// that holds it makes the None plotter current. The current device pointer never dangles.
class KVEXPORT_API CKvPlPlotConfigManagerImp : public CKvPlPlotConfigManager
{
public:
    typedef OdArray<CKvPlotterBase*, OdObjectsAllocator<CKvPlotterBase*>> PlotterList;

    CKvPlPlotConfigManagerImp();
    ~CKvPlPlotConfigManagerImp() override;
    // Makes the None devices; the None plotter becomes current.
    void init();

    // --- device lists --------------------------------------------------------------------
    bool getDevicesList(OdArray<CKvPlPlotConfigInfo>& devices) override;
    bool getSystemPrinters(OdArray<CKvPlPlotConfigInfo>& devices) override;
    void refreshList(RefreshCode code) override;
    void clearPrinters(RefreshCode code) override;
    const PlotterList& GetSystemPrinters() const;
    const PlotterList& GetCustomPrinters() const;
    const PlotterList& GetPCXPrinters() const;
    void ClearPrinters(PlotterList& list);
    void RefreshSystemDevicesList(bool force);
    void RefreshCustomDevicesList(bool force);
    void RefreshPCXDevicesList(bool force);

    // --- current device and lookups ------------------------------------------------------
    // "None" (any case) and the empty name give the None system printer; otherwise the
    // first system printer, built-in device, then device-file device that matches.
    CKvPlotterBase* GetPlotDevice(const CKvString& name) const;
    CKvPlPlotConfig* getConfig(const CKvString& name) override;
    CKvPlPlotConfig* setCurrentConfig(const CKvString& name) override;
    CKvPlPlotConfig* getCurrentConfig() override;
    CKvPlotterBase* GetCurrentDevice() const { return m_currentDevice.load(); }
    CKvString getPrinterNameFromAlias(const CKvString& name) const override;
    void refreshPlotter(const CKvString& name) override;
    bool driverIsMissing(const CKvString& name) const override;
    bool isPdfPrinter(const CKvString& name) const override;
    bool isSystemPrinter(const CKvString& name) const override;
    CKvString initialPaper(const CKvString& name) override;
    const CKvString& getStdConfigName(OdDbPlotSettingsValidator2PE::StdConfigs config) override;
    const CKvString& GetStandardConfig(const PlotterList& list, OdDbPlotSettingsValidator2PE::StdConfigs config) const;
    bool getStyleList(OdArray<CKvString>& styles, int kind) override;
    void RefreshStyleList();
    // Lets the user choose the paper of a new sheet: 5100 with the canonical paper name
    // written, -5002 when the dialog is cancelled.
    int getSizeForNewSheet(CKvString* paperName) override;
    CKvMutex::Locker lockScoped() const { return m_mutex.lockScoped(); }

    CKvPlotterBase* nonePlotter() const { return m_nonePlotter; }
    CKvSystemPrinter* noneSystemPrinter() const { return m_noneSystemPrinter; }

private:
    CKvPlPlotConfigManagerImp(const CKvPlPlotConfigManagerImp&) = delete;
    CKvPlPlotConfigManagerImp& operator=(const CKvPlPlotConfigManagerImp&) = delete;

    CKvPlPlotConfigManagerImp* self() const { return const_cast<CKvPlPlotConfigManagerImp*>(this); }
    // The current device's unique name when the list holds it, else empty.
    CKvString currentNameIn(const PlotterList& list) const;
    // After a rebuild: the device of that unique name in the list becomes current again.
    void refindCurrent(const PlotterList& list, const CKvString& uniqueName);
    static CKvPlotterBase* findIn(const PlotterList& list, const CKvString& name);

    mutable CKvMutex m_mutex;
    CKvSystemPrinter* m_noneSystemPrinter = nullptr;
    CKvPlotterBase* m_nonePlotter = nullptr;
    bool m_systemListBuilt = false;
    PlotterList m_systemPrinters;
    PlotterList m_customPrinters;
    PlotterList m_pcxPrinters;
    std::atomic<CKvPlotterBase*> m_currentDevice{nullptr};
};

// The process-wide manager; null before module start-up and after shut-down.
extern KVEXPORT_API CKvPlPlotConfigManagerImp* g_pPlotConfigManager;
KVEXPORT_API CKvPlPlotConfigManagerImp* GetPlotConfigManager();
// Installs the process-wide manager (no ownership taken; null removes it).
KVEXPORT_API void SetPlotConfigManager(CKvPlPlotConfigManagerImp* manager);

#endif
