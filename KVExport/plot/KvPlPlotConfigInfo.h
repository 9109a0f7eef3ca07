#ifndef KV_PL_PLOT_CONFIG_INFO_H
#define KV_PL_PLOT_CONFIG_INFO_H

#include "KvPlObject.h"

#include "KvString.h"

#include <memory>

class QPrinterInfo;

// Kind of an output device.
enum KvDeviceType
{
    kKvDeviceUninitialised = -1, // the None plotter
    kKvSystemPrinter = 0,
    kKvFileDevice = 1,           // described by a device file; every built-in device too
    kKvOneOffConfiguration = 2
};

class CKvPlPlotConfigInfo;

// Implementation of CKvPlPlotConfigInfo.
class KVEXPORT_API CKvPlPlotConfigInfoImp : public CKvPlObjectImp
{
public:
    CKvPlPlotConfigInfoImp();
    CKvPlPlotConfigInfoImp(const CKvString& deviceName, const CKvString& fullPath, KvDeviceType type);
    ~CKvPlPlotConfigInfoImp() override;

    const CKvString& fullPath() const { return m_fullPath; }
    void setFullPath(const CKvString& path) { m_fullPath = path; }
    const CKvString& deviceName() const { return m_deviceName; }
    // Also makes the unique name the same text.
    void setDeviceName(const CKvString& name);
    const CKvString& uniqueName() const { return m_uniqueName; }
    void setUniqueName(const CKvString& name) { m_uniqueName = name; }
    KvDeviceType deviceType() const { return m_deviceType; }
    void setDeviceType(KvDeviceType type) { m_deviceType = type; }

    // Copies the four identity fields; the cached printer information stays.
    void setFrom(const CKvPlPlotConfigInfo& source);

    // The platform's information of a system printer, looked up on first use from the full
    // path; null information for other device types or an unknown printer.
    QPrinterInfo& getPrinterInfo();

private:
    CKvString m_fullPath;
    CKvString m_deviceName;
    CKvString m_uniqueName;
    KvDeviceType m_deviceType = kKvDeviceUninitialised;
    std::unique_ptr<QPrinterInfo> m_printerInfo; // never null
};

// The identity of one output device: its device name, the unique name under which it is
// listed and found, the full path of what describes it, and its kind.
//
// Device lists hand out copies of identities. A copy stays valid whatever happens to the
// device afterwards (a refresh may delete it), so callers keep identities and names, and
// look the device up again by unique name when they need it.
class KVEXPORT_API CKvPlPlotConfigInfo : public CKvPlObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlPlotConfigInfo);

    CKvPlPlotConfigInfo();
    CKvPlPlotConfigInfo(const CKvString& deviceName, const CKvString& fullPath, KvDeviceType type);
    // The printer information is not copied.
    CKvPlPlotConfigInfo(const CKvPlPlotConfigInfo& source);
    explicit CKvPlPlotConfigInfo(CKvPlSystemInternals* impl);
    // Copies the four identity fields; this object's cached printer information stays.
    CKvPlPlotConfigInfo& operator=(const CKvPlPlotConfigInfo& source);

    void addRef() override {}
    void release() override {}
    // Identities are copied by construction and assignment only.
    void copyFrom(const OdRxObject* source) override;

    const CKvString& fullPath() const;
    void setFullPath(const CKvString& path);
    const CKvString& deviceName() const;
    // Also makes the unique name the same text.
    void setDeviceName(const CKvString& name);
    const CKvString& uniqueName() const;
    void setUniqueName(const CKvString& name);
    KvDeviceType deviceType() const;
    void setDeviceType(KvDeviceType type);

    CKvPlPlotConfigInfoImp* impl() const { return static_cast<CKvPlPlotConfigInfoImp*>(m_pImpl); }
};

#endif
