/*
 * Keeps the output devices in three lists built on demand, plus two None devices, and answers
 * lookups by name over them. init must run first, because lookups read the None plotter without a
 * check. Name-based calls go through GetPlotDevice, which asks the list getters, and these build a
 * list that is not there yet. A rebuild notes the current device's unique name, clears the list,
 * fills it and then restores the current device by that name. The lists hold bare pointers with
 * one reference each, given back by ClearPrinters or the destructor.
 */
#include "KvPlPlotConfigMgrImp.h"

#include "KvBuiltInPlotters.h"
#include "KvPlotSettingsBase.h"
#include "KvPlCustomProperties.h"
#include "KvPlCustomPropertiesDialog.h"
#include "KvPlPlotConfig.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"
#include "KvSystemPrinter.h"

#include "DbPlotSettingsValidator.h"
#include "KvSystemMacPrinter.h"
#include "KvSystemServices.h"
#include "KvUtils.h"

#include <QPrinter>
#include <QStringList>

// Read and written without a lock, so install or remove the manager only while no other thread is
// asking for it.
CKvPlPlotConfigManagerImp* g_pPlotConfigManager = nullptr;

CKvPlPlotConfigManagerImp* GetPlotConfigManager()
{
    return g_pPlotConfigManager;
}

void SetPlotConfigManager(CKvPlPlotConfigManagerImp* manager)
{
    g_pPlotConfigManager = manager;
}

namespace
{
const char* const kClearPrinters = "CKvPlPlotConfigManagerImp::ClearPrinters";
const char* const kRefreshSystem = "CKvPlPlotConfigManagerImp::RefreshSystemDevicesList";
const char* const kRefreshCustom = "CKvPlPlotConfigManagerImp::RefreshCustomDevicesList";
const char* const kRefreshPCX = "CKvPlPlotConfigManagerImp::RefreshPCXDevicesList";
const char* const kGetDevicesList = "CKvPlPlotConfigManagerImp::getDevicesList";

// P1 lines mark the start and end of an operation and P2 lines the points inside it, so the last
// step logged shows how far a call got.
void logPhase(const char* function, const QString& text)
{
    CKvUtils::KvLogger(function, L"P1", text);
}

void logStep(const char* function, const QString& text)
{
    CKvUtils::KvLogger(function, L"P2", text);
}
} // namespace

// --- start and end -----------------------------------------------------------------------------

CKvPlPlotConfigManagerImp::CKvPlPlotConfigManagerImp() = default;

// The current device is stored last, once both None devices are loaded. GetCurrentDevice takes no
// lock, so it must meet either null or a finished device.
void CKvPlPlotConfigManagerImp::init()
{
    CKvMutex::Locker lock = m_mutex.lockScoped();

    m_nonePlotter = new CKvPlotterBase;
    m_nonePlotter->PlotterCreate();
    m_nonePlotter->SetConfigType(OdDbPlotSettingsValidator2PE::kNoneDevice);
    m_nonePlotter->LoadPlotter();

    // GetPlotDevice answers this device for "None" and for the empty name, so such lookups give a
    // usable system printer instead of null. The current device nevertheless starts as the None
    // plotter.
    m_noneSystemPrinter = new CKvSystemPrinter(L"None", kKvSystemPrinter, false,
                                               CKvPlotterBase::PCXImportStatus::kPlatformList);
    QPrinter* printer = m_noneSystemPrinter->getPrinter();
    // In full-page mode QPrinter puts the origin at the corner of the paper, not at the corner of
    // the printable area.
    printer->setFullPage(true);
    CKvPrinterProperties::instance()->setDPI(72.0);
    printer->setPrinterName(QStringLiteral("None"));

    *m_noneSystemPrinter->GetInfo() = CKvPlPlotConfigInfo(L"None", L"None", kKvSystemPrinter);
    m_noneSystemPrinter->SetConfigType(OdDbPlotSettingsValidator2PE::kNoneDevice);
    m_noneSystemPrinter->PlotterCreate();
    m_noneSystemPrinter->LoadPlotter();

    m_currentDevice.store(m_nonePlotter);
}

// The current device is set to null before anything is released, so a later GetCurrentDevice gives
// null, not a freed device. It also keeps ClearPrinters from storing a None plotter that is
// already gone, since no list entry equals null there.
CKvPlPlotConfigManagerImp::~CKvPlPlotConfigManagerImp()
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    m_currentDevice.store(nullptr);
    // Null when init never ran. Both None devices are made there, so one test covers the two.
    if (m_nonePlotter)
    {
        m_nonePlotter->SavePlotter();
        m_nonePlotter->PlotterDestroy();
        m_noneSystemPrinter->releaseReference();
        m_noneSystemPrinter = nullptr;
        m_nonePlotter->releaseReference();
        m_nonePlotter = nullptr;
    }
    ClearPrinters(m_systemPrinters);
    ClearPrinters(m_customPrinters);
    // Device-file devices are not saved at the end; they are only freed.
    for (CKvPlotterBase* device : m_pcxPrinters)
        device->releaseReference();
    m_pcxPrinters.clear();
}

// --- device lists ------------------------------------------------------------------------------

void CKvPlPlotConfigManagerImp::ClearPrinters(PlotterList& list)
{
    logPhase(kClearPrinters, QStringLiteral("Start"));
    // The mutex is recursive, so the refresh methods and the destructor can call this while they
    // already hold it.
    CKvMutex::Locker lock = m_mutex.lockScoped();
    logStep(kClearPrinters, QStringLiteral("Step: 1"));
    for (CKvPlotterBase* device : list)
    {
        logStep(kClearPrinters, QStringLiteral("Step: 2.1"));
        // Null slots are possible because RefreshSystemDevicesList sizes its list before filling
        // it.
        if (!device)
            continue;
        // Only file devices, which include the built-in ones, are saved and closed, in that order
        // and before their reference is given back. System printers are just released.
        if (device->GetInfo()->deviceType() == kKvFileDevice)
        {
            logStep(kClearPrinters, QStringLiteral("Step: 2.2"));
            device->SavePlotter();
            logStep(kClearPrinters, QStringLiteral("Step: 2.3"));
            device->PlotterDestroy();
            logStep(kClearPrinters, QStringLiteral("Step: 2.4"));
        }
        logStep(kClearPrinters, QStringLiteral("Step: 2.5"));
        // The current device must be replaced before the release, or GetCurrentDevice could hand
        // out a freed pointer. During a rebuild, this switch to the None plotter also tells
        // refindCurrent that the old device was dropped.
        if (m_currentDevice.load() == device)
            m_currentDevice.store(m_nonePlotter);
        logStep(kClearPrinters, QStringLiteral("Step: 2.6"));
        device->releaseReference();
        logStep(kClearPrinters, QStringLiteral("Step: 2.7"));
    }
    logStep(kClearPrinters, QStringLiteral("Step: 3"));
    list.clear();
    logPhase(kClearPrinters, QStringLiteral("End"));
}

// Ask this before clearing the list: clearing makes the None plotter current and the name would be
// lost. The name is returned by value because the device holding it may be deleted next. An empty
// result means the current device is not in this list, so the rebuild must leave it alone.
CKvString CKvPlPlotConfigManagerImp::currentNameIn(const PlotterList& list) const
{
    CKvPlotterBase* current = m_currentDevice.load();
    if (current && list.contains(current))
        return current->GetInfo()->uniqueName();
    return CKvString();
}

void CKvPlPlotConfigManagerImp::refindCurrent(const PlotterList& list, const CKvString& uniqueName)
{
    // Anything current other than the None plotter is kept. For example, if "Office" was current,
    // clearing made the None plotter current, and a new entry "office" takes over again because
    // case is ignored. Without a match the None plotter stays.
    if (uniqueName.isEmpty() || m_currentDevice.load() != m_nonePlotter)
        return;
    for (CKvPlotterBase* device : list)
        if (device && device->GetInfo()->uniqueName().equalNoCase(uniqueName))
        {
            m_currentDevice.store(device);
            return;
        }
}

void CKvPlPlotConfigManagerImp::RefreshSystemDevicesList(bool force)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    // A flag, not an empty list, records that the platform was asked, so a machine without
    // printers is not queried again on every call.
    if (m_systemListBuilt && !force)
        return;
    // Set before the work starts, so a nested call on this thread, which the recursive mutex lets
    // in, does not begin a second build. A failed query counts as done too; a forced refresh asks
    // again.
    m_systemListBuilt = true;
    const CKvString keep = currentNameIn(m_systemPrinters);

    logPhase(kRefreshSystem, QStringLiteral("Start "));
    logStep(kRefreshSystem, QStringLiteral("Step: 1"));
    ClearPrinters(m_systemPrinters);
    logStep(kRefreshSystem, QStringLiteral("Step: 2"));
    QStringList names;
    const int result = CKvSystemMacPrinter::CreateSystemPrintersList(names);
    logStep(kRefreshSystem, QStringLiteral("Step: 3"));
    // The old devices are already gone at this point. The list stays empty, and if it held the
    // current device, the None plotter remains current.
    if (result != 0)
        return;

    const int count = names.size();
    // Three names make slots 0 to 2, null until the loop fills them. Code that may run on this
    // thread meanwhile has to expect null entries, as findIn and ClearPrinters do.
    m_systemPrinters.resize(static_cast<PlotterList::size_type>(count), nullptr);
    logStep(kRefreshSystem, QStringLiteral("Step: 4"));
    for (int i = 0; i < count; ++i)
    {
        // The name is inserted last because arg replaces the lowest marker still in the text; a
        // printer name containing "%2" would otherwise swallow the count.
        logStep(kRefreshSystem, QStringLiteral("Step: 5.1 @ %1/%2 - %3@").arg(i).arg(count).arg(names.at(i)));
        CKvSystemPrinter* printer = new CKvSystemPrinter(names.at(i), kKvSystemPrinter, false,
                                                         CKvPlotterBase::PCXImportStatus::kPlatformList);
        logStep(kRefreshSystem, QStringLiteral("Step: 5.2"));
        printer->PlotterCreate();
        logStep(kRefreshSystem, QStringLiteral("Step: 5.3"));
        m_systemPrinters[static_cast<PlotterList::size_type>(i)] = printer;
        logStep(kRefreshSystem, QStringLiteral("Step: 5.4"));
    }
    logStep(kRefreshSystem, QStringLiteral("Step: 6"));
    logPhase(kRefreshSystem, QStringLiteral("End "));
    refindCurrent(m_systemPrinters, keep);
}

void CKvPlPlotConfigManagerImp::RefreshCustomDevicesList(bool force)
{
    logPhase(kRefreshCustom, QStringLiteral("Start"));
    CKvMutex::Locker lock = m_mutex.lockScoped();
    logStep(kRefreshCustom, QStringLiteral("Step: 1"));
    // An unforced call keeps devices that already exist, so pointers to them stay valid. Only the
    // custom properties of the first PDF device go through getBuildInPdfPropertyMap again.
    if (!force && !m_customPrinters.isEmpty())
    {
        for (CKvPlotterBase* device : m_customPrinters)
            if (device && device->isPDF())
            {
                CKvPlotterPDF::getBuildInPdfPropertyMap(device->pcxData().custom, true);
                break;
            }
        return;
    }
    const CKvString keep = currentNameIn(m_customPrinters);

    logStep(kRefreshCustom, QStringLiteral("Step: 2"));
    ClearPrinters(m_customPrinters);
    logStep(kRefreshCustom, QStringLiteral("Step: 3"));
    m_customPrinters.clear();
    logStep(kRefreshCustom, QStringLiteral("Step: 4"));
    // The order of appending is the order of listing and searching, so the earlier device wins
    // when two match a name. Appending adds no reference; ClearPrinters later gives back one per
    // entry, which makes the list the owner.
    m_customPrinters.append(new CKvPlotterDWF);
    logStep(kRefreshCustom, QStringLiteral("Step: 5"));
    CKvPlotterPDF* pdf = new CKvPlotterPDF;
    logStep(kRefreshCustom, QStringLiteral("Step: 6"));
    // Done before the loop below creates and loads the device, so the property map is already in
    // place by then.
    CKvPlotterPDF::getBuildInPdfPropertyMap(pdf->pcxData().custom, true);
    logStep(kRefreshCustom, QStringLiteral("Step: 7"));
    m_customPrinters.append(pdf);
    logStep(kRefreshCustom, QStringLiteral("Step: 8"));
    m_customPrinters.append(new CKvPlotterJPG);
    logStep(kRefreshCustom, QStringLiteral("Step: 9"));
    m_customPrinters.append(new CKvPlotterPNG);
    logStep(kRefreshCustom, QStringLiteral("Step: 10"));
    m_customPrinters.append(new CKvPlotterSVG);
    logStep(kRefreshCustom, QStringLiteral("Step: 11"));

    const int count = static_cast<int>(m_customPrinters.size());
    for (int i = 0; i < count; ++i)
    {
        logStep(kRefreshCustom, QStringLiteral("Step: 12.1 @ %1 / %2 @").arg(i).arg(count));
        CKvPlotterBase* device = m_customPrinters[static_cast<PlotterList::size_type>(i)];
        // Creation comes before loading, and both come before refindCurrent, so a lock-free reader
        // of the current device does not meet one that is half prepared.
        device->PlotterCreate();
        logStep(kRefreshCustom, QStringLiteral("Step: 12.2"));
        device->LoadPlotter();
        logStep(kRefreshCustom, QStringLiteral("Step: 12.3"));
    }
    logPhase(kRefreshCustom, QStringLiteral("End"));
    refindCurrent(m_customPrinters, keep);
}

void CKvPlPlotConfigManagerImp::RefreshPCXDevicesList(bool force)
{
    logPhase(kRefreshPCX, QStringLiteral("Start"));
    CKvMutex::Locker lock = m_mutex.lockScoped();
    // An empty list counts as not built, so with no device files the folder is read again on each
    // call, and files added later are picked up.
    if (!force && !m_pcxPrinters.isEmpty())
        return;
    const CKvString keep = currentNameIn(m_pcxPrinters);

    logStep(kRefreshPCX, QStringLiteral("Step: 1"));
    ClearPrinters(m_pcxPrinters);
    logStep(kRefreshPCX, QStringLiteral("Step: 2"));
    m_pcxPrinters.clear();
    logStep(kRefreshPCX, QStringLiteral("Step: 3"));
    // The pointers move unchanged into m_pcxPrinters, which then owns their references. None may
    // be null, since the loop reads each device's file path for the log.
    const std::list<CKvPlotterBase*> devices = CKvPlotterPCX::CreatePlotters(GetKvSystemServices()->deviceFolder());
    logStep(kRefreshPCX, QStringLiteral("Step: 4"));
    for (CKvPlotterBase* device : devices)
    {
        logStep(kRefreshPCX, QStringLiteral("Step: 5.1 @ %1 @").arg(device->pcxData().filePath.toQString()));
        logStep(kRefreshPCX, QStringLiteral("Step: 5.2"));
        m_pcxPrinters.append(device);
        logStep(kRefreshPCX, QStringLiteral("Step: 5.3"));
    }
    logPhase(kRefreshPCX, QStringLiteral("End"));
    refindCurrent(m_pcxPrinters, keep);
}

// Const for the caller, yet it may build the list, which is why self() removes the const. The
// result refers to the live list, so hold lockScoped() while walking it, or a refresh on another
// thread may change it.
const CKvPlPlotConfigManagerImp::PlotterList& CKvPlPlotConfigManagerImp::GetSystemPrinters() const
{
    self()->RefreshSystemDevicesList(false);
    return m_systemPrinters;
}

const CKvPlPlotConfigManagerImp::PlotterList& CKvPlPlotConfigManagerImp::GetCustomPrinters() const
{
    if (m_customPrinters.isEmpty())
        self()->RefreshCustomDevicesList(false);
    return m_customPrinters;
}

const CKvPlPlotConfigManagerImp::PlotterList& CKvPlPlotConfigManagerImp::GetPCXPrinters() const
{
    // With the list empty, force makes no difference: either value leads to a build.
    if (m_pcxPrinters.isEmpty())
        self()->RefreshPCXDevicesList(true);
    return m_pcxPrinters;
}

void CKvPlPlotConfigManagerImp::refreshList(RefreshCode code)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    // Codes are compared as whole values, not tested as bits: 12, though made of 4 and 8, matches
    // no case and refreshes nothing.
    switch (code)
    {
    case kRefreshAll:
    case kRefreshEverything:
        RefreshSystemDevicesList(true);
        // False lets built-in devices that already exist survive the refresh, while the system
        // printers and device-file devices are rebuilt.
        RefreshCustomDevicesList(false);
        RefreshPCXDevicesList(true);
        break;
    case kRefreshSystemPrinters:
        RefreshSystemDevicesList(true);
        break;
    case kRefreshFileDevices:
        RefreshCustomDevicesList(false);
        RefreshPCXDevicesList(true);
        break;
    }
}

void CKvPlPlotConfigManagerImp::clearPrinters(RefreshCode code)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    const bool system = code == kRefreshAll || code == kRefreshEverything || code == kRefreshSystemPrinters;
    const bool custom = code == kRefreshAll || code == kRefreshEverything || code == kRefreshFileDevices;
    const bool pcx = system || custom;
    // The getters return const references to this manager's own lists, and this method is not
    // const, so casting the const away to clear them is well defined.
    if (system)
        ClearPrinters(const_cast<PlotterList&>(GetSystemPrinters()));
    if (custom)
        ClearPrinters(const_cast<PlotterList&>(GetCustomPrinters()));
    if (pcx)
        ClearPrinters(const_cast<PlotterList&>(GetPCXPrinters()));
}

// Entries are appended, and whatever the array already holds stays. With two system printers, the
// five built-in devices and one device file, nine entries are added, the None plotter first. They
// are copies, so they outlive a later refresh.
bool CKvPlPlotConfigManagerImp::getDevicesList(OdArray<CKvPlPlotConfigInfo>& devices)
{
    logPhase(kGetDevicesList, QStringLiteral("Start"));
    CKvMutex::Locker lock = m_mutex.lockScoped();
    devices.append(*m_nonePlotter->GetInfo());
    logStep(kGetDevicesList, QStringLiteral("Step: 1"));
    RefreshSystemDevicesList(false);
    logStep(kGetDevicesList, QStringLiteral("Step: 2"));
    for (CKvPlotterBase* device : m_systemPrinters)
    {
        logStep(kGetDevicesList, QStringLiteral("Step: 3.1"));
        devices.append(*device->GetInfo());
        logStep(kGetDevicesList, QStringLiteral("Step: 3.2"));
    }
    logStep(kGetDevicesList, QStringLiteral("Step: 4"));
    if (m_customPrinters.isEmpty())
        RefreshCustomDevicesList(false);
    logStep(kGetDevicesList, QStringLiteral("Step: 5"));
    for (CKvPlotterBase* device : m_customPrinters)
    {
        logStep(kGetDevicesList, QStringLiteral("Step: 6.1"));
        devices.append(*device->GetInfo());
        logStep(kGetDevicesList, QStringLiteral("Step: 6.2"));
    }
    logStep(kGetDevicesList, QStringLiteral("Step: 7"));
    if (m_pcxPrinters.isEmpty())
        RefreshPCXDevicesList(true);
    logStep(kGetDevicesList, QStringLiteral("Step: 8"));
    for (CKvPlotterBase* device : m_pcxPrinters)
        devices.append(*device->GetInfo());
    logPhase(kGetDevicesList, QStringLiteral("End"));
    return true;
}

bool CKvPlPlotConfigManagerImp::getSystemPrinters(OdArray<CKvPlPlotConfigInfo>& devices)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    // Added before the printers, so a machine without any still yields one entry.
    devices.append(*m_nonePlotter->GetInfo());
    for (CKvPlotterBase* device : GetSystemPrinters())
        devices.append(*device->GetInfo());
    return true;
}

// --- current device and lookups ----------------------------------------------------------------

CKvPlotterBase* CKvPlPlotConfigManagerImp::findIn(const PlotterList& list, const CKvString& name)
{
    // The first hit wins, so the order of the list decides between devices that match the same
    // name.
    for (CKvPlotterBase* device : list)
        if (device && device->matches(name))
            return device;
    return nullptr;
}

CKvPlotterBase* CKvPlPlotConfigManagerImp::GetPlotDevice(const CKvString& name) const
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    // Tested before the lists, so asking for "None" does not cause any of them to be built.
    if (name.isEmpty() || name.equalNoCase(m_nonePlotter->GetInfo()->deviceName()))
        return m_noneSystemPrinter;
    // A later list is consulted, and if necessary built, only when the earlier ones had no match.
    // Finding a system printer therefore does not read the device folder, and a printer hides a
    // built-in device of the same name.
    if (CKvPlotterBase* device = findIn(GetSystemPrinters(), name))
        return device;
    if (CKvPlotterBase* device = findIn(GetCustomPrinters(), name))
        return device;
    return findIn(GetPCXPrinters(), name);
}

CKvPlPlotConfig* CKvPlPlotConfigManagerImp::getConfig(const CKvString& name)
{
    // The lock spans both the lookup and the use of the device, because a refresh in between could
    // free it. It no longer protects the returned pointer once this method ends.
    CKvMutex::Locker lock = m_mutex.lockScoped();
    CKvPlotterBase* device = GetPlotDevice(name);
    return device ? device->GetPlotConfig() : nullptr;
}

CKvPlPlotConfig* CKvPlPlotConfigManagerImp::setCurrentConfig(const CKvString& name)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    CKvPlotterBase* device = GetPlotDevice(name);
    // An unknown name leaves the current device as it was. The name "None" is found, and makes the
    // None system printer current, not the None plotter.
    if (!device)
        return nullptr;
    m_currentDevice.store(device);
    return device->GetPlotConfig();
}

CKvPlPlotConfig* CKvPlPlotConfigManagerImp::getCurrentConfig()
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    // Null before init has run, hence the test.
    CKvPlotterBase* current = m_currentDevice.load();
    return current ? current->GetPlotConfig() : nullptr;
}

CKvString CKvPlPlotConfigManagerImp::getPrinterNameFromAlias(const CKvString& name) const
{
    CKvPlotterBase* device = GetPlotDevice(name);
    return device ? device->GetInfo()->uniqueName() : CKvString();
}

void CKvPlPlotConfigManagerImp::refreshPlotter(const CKvString& name)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    if (CKvPlotterBase* device = GetPlotDevice(name))
    {
        CKvPlotterPCX::WriteToDriver(device);
        CKvPlotterPCX::RefreshMediaNameList(device);
    }
}

bool CKvPlPlotConfigManagerImp::driverIsMissing(const CKvString& name) const
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    CKvPlotterBase* device = GetPlotDevice(name);
    // An unknown name also gives false, so false alone does not prove that the driver is present.
    return device && device->pcxImportStatus().has(CKvPlotterBase::PCXImportStatus::Error::kDriverMissing);
}

bool CKvPlPlotConfigManagerImp::isPdfPrinter(const CKvString& name) const
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    CKvPlotterBase* device = GetPlotDevice(name);
    return device && device->isPDF();
}

bool CKvPlPlotConfigManagerImp::isSystemPrinter(const CKvString& name) const
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    CKvPlotterBase* device = GetPlotDevice(name);
    return device && device->isSystemPrinter();
}

CKvString CKvPlPlotConfigManagerImp::initialPaper(const CKvString& name)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    CKvPlotterBase* device = GetPlotDevice(name);
    return device ? device->initialPaper() : CKvString();
}

const CKvString& CKvPlPlotConfigManagerImp::GetStandardConfig(const PlotterList& list,
                                                              OdDbPlotSettingsValidator2PE::StdConfigs config) const
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    for (CKvPlotterBase* device : list)
    {
        // A device may have no configuration type, reported as null, and is then passed over. The
        // name returned is a reference into the first matching device, so it lives only as long as
        // that device.
        const OdDbPlotSettingsValidator2PE::StdConfigs* type = device ? device->GetConfigType() : nullptr;
        if (type && *type == config)
            return device->GetInfo()->deviceName();
    }
    return emptyText();
}

const CKvString& CKvPlPlotConfigManagerImp::getStdConfigName(OdDbPlotSettingsValidator2PE::StdConfigs config)
{
    CKvMutex::Locker lock = m_mutex.lockScoped();
    const int type = static_cast<int>(config);
    if (type == OdDbPlotSettingsValidator2PE::kNoneDevice)
        return m_nonePlotter->GetInfo()->deviceName();
    if (type == OdDbPlotSettingsValidator2PE::kSystemPrinter)
        return GetStandardConfig(GetSystemPrinters(), config);
    // The range test relies on the built-in kinds being consecutive enumerators from kDWF6ePlot to
    // kSVG. A kind inside the range that no built-in device carries still ends as the empty text,
    // through GetStandardConfig.
    if (type >= OdDbPlotSettingsValidator2PE::kDWF6ePlot && type <= OdDbPlotSettingsValidator2PE::kSVG)
        return GetStandardConfig(GetCustomPrinters(), config);
    return emptyText();
}

bool CKvPlPlotConfigManagerImp::getStyleList(OdArray<CKvString>&, int)
{
    return false;
}

void CKvPlPlotConfigManagerImp::RefreshStyleList()
{
}

int CKvPlPlotConfigManagerImp::getSizeForNewSheet(CKvString* paperName)
{
    // Held while the dialog is open: other threads calling the manager wait until the user closes
    // it, whereas calls on this thread pass because the mutex is recursive.
    CKvMutex::Locker lock = m_mutex.lockScoped();
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    // Without a host validator the new settings simply keep their defaults.
    if (OdDbPlotSettingsValidator* validator = CKvPlotSettingsBase::hostValidator())
        validator->setPlotCfgName(settings, m_nonePlotter->GetInfo()->deviceName().toOdString(), OdString::kEmpty);
    CKvPlCustomProperties* properties = m_nonePlotter->GetCustomProperties();
    // The settings must be in place before the dialog is shown, because the chosen paper is read
    // back from this same properties object afterwards.
    properties->setPlotSettings(settings);
    CKvPlCustomPropertiesDialogImpl dialog(m_nonePlotter);
    // Every result other than 1 counts as cancelled, and paperName is then left untouched.
    if (dialog.Show(nullptr) != 1)
        return -5002;
    // paperName may be null; 5100 then still reports that the dialog was accepted.
    if (paperName && properties->getPlotSettings())
        *paperName = CKvString(properties->getPlotSettings()->getCanonicalMediaName());
    return 5100;
}
