/*
 * Holds what identifies an output device: its path, device name, unique name and type, plus a Qt
 * printer description for system printers. The public class forwards to its own
 * CKvPlPlotConfigInfoImp, and copying transfers the values rather than the implementation pointer.
 * The printer description is looked up from the full path when getPrinterInfo first needs it, so
 * path and type must be set before that call.
 */
#include "KvPlPlotConfigInfo.h"

#include "KvSystemMacPrinter.h"

#include <QPrinterInfo>

// --- CKvPlPlotConfigInfoImp --------------------------------------------------------------------

CKvPlPlotConfigInfoImp::CKvPlPlotConfigInfoImp() : m_printerInfo(new QPrinterInfo)
{
}

// The unique name starts out equal to the device name; setUniqueName can change it afterwards.
CKvPlPlotConfigInfoImp::CKvPlPlotConfigInfoImp(const CKvString& deviceName, const CKvString& fullPath,
                                               KvDeviceType type)
    : m_fullPath(fullPath), m_deviceName(deviceName), m_uniqueName(deviceName), m_deviceType(type),
      m_printerInfo(new QPrinterInfo)
{
}

CKvPlPlotConfigInfoImp::~CKvPlPlotConfigInfoImp() = default;

// Also resets the unique name, so a separate one must be set after this call. Setting the unique
// name "B" and then the device name "A" leaves both as "A".
void CKvPlPlotConfigInfoImp::setDeviceName(const CKvString& name)
{
    m_deviceName = name;
    m_uniqueName = name;
}

void CKvPlPlotConfigInfoImp::setFrom(const CKvPlPlotConfigInfo& source)
{
    m_fullPath = source.fullPath();
    m_deviceName = source.deviceName();
    m_uniqueName = source.uniqueName();
    m_deviceType = source.deviceType();
}

QPrinterInfo& CKvPlPlotConfigInfoImp::getPrinterInfo()
{
    // A description already found is reused, and devices other than system printers keep the empty
    // one. A lookup that finds nothing leaves it null, so the next call tries again.
    if (!m_printerInfo->isNull() || m_deviceType != kKvSystemPrinter)
        return *m_printerInfo;
    QString id;
    CKvSystemMacPrinter::GetSystemPrinterIdFromName(m_fullPath.toQString(), id);
    *m_printerInfo = QPrinterInfo::printerInfo(id);
    return *m_printerInfo;
}

// --- CKvPlPlotConfigInfo -----------------------------------------------------------------------

ODRX_CONS_DEFINE_MEMBERS(CKvPlPlotConfigInfo, CKvPlObject, RXIMPL_CONSTR)

CKvPlPlotConfigInfo::CKvPlPlotConfigInfo() : CKvPlObject(new CKvPlPlotConfigInfoImp)
{
}

CKvPlPlotConfigInfo::CKvPlPlotConfigInfo(const CKvString& deviceName, const CKvString& fullPath,
                                         KvDeviceType type)
    : CKvPlObject(new CKvPlPlotConfigInfoImp(deviceName, fullPath, type))
{
}

// The copy starts with an empty printer description and looks it up for itself when asked.
CKvPlPlotConfigInfo::CKvPlPlotConfigInfo(const CKvPlPlotConfigInfo& source)
    : CKvPlObject(new CKvPlPlotConfigInfoImp)
{
    impl()->setFrom(source);
}

CKvPlPlotConfigInfo::CKvPlPlotConfigInfo(CKvPlSystemInternals* impl) : CKvPlObject(impl)
{
}

CKvPlPlotConfigInfo& CKvPlPlotConfigInfo::operator=(const CKvPlPlotConfigInfo& source)
{
    // Each object keeps its own implementation; sharing the pointer would make both destructors
    // delete it.
    if (this != &source)
        impl()->setFrom(source);
    return *this;
}

void CKvPlPlotConfigInfo::copyFrom(const OdRxObject*)
{
}

const CKvString& CKvPlPlotConfigInfo::fullPath() const
{
    return impl()->fullPath();
}

void CKvPlPlotConfigInfo::setFullPath(const CKvString& path)
{
    impl()->setFullPath(path);
}

const CKvString& CKvPlPlotConfigInfo::deviceName() const
{
    return impl()->deviceName();
}

void CKvPlPlotConfigInfo::setDeviceName(const CKvString& name)
{
    impl()->setDeviceName(name);
}

const CKvString& CKvPlPlotConfigInfo::uniqueName() const
{
    return impl()->uniqueName();
}

void CKvPlPlotConfigInfo::setUniqueName(const CKvString& name)
{
    impl()->setUniqueName(name);
}

KvDeviceType CKvPlPlotConfigInfo::deviceType() const
{
    return impl()->deviceType();
}

// The type decides whether getPrinterInfo performs a lookup, which it does only for
// kKvSystemPrinter.
void CKvPlPlotConfigInfo::setDeviceType(KvDeviceType type)
{
    impl()->setDeviceType(type);
}
