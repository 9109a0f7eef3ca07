/*
 * Answers device and paper questions by asking the plot configuration manager afresh each time, so
 * nothing is cached here between calls. Device lookups go through configOf, which finds the device
 * under the manager's lock and hands back a HeldConfig that keeps it alive once the lock is gone.
 * Custom-paper calls first turn a standard configuration into a device name with configOfStandard.
 * Style-table calls bypass the manager and list folders on disk. The SDK reaches the object only
 * between install and uninstall, which share g_pValidator.
 */
#include "KvDbPlotSettingsValidatorPEImpl.h"

#include "KvCustomMediaListImpl.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"

#include "DbDatabase.h"
#include "DbPlotSettingsValidator.h"
#include "KvIncrementalTimerHelper.h"
#include "KvSystemServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

OdRxObjectImpl<CKvDbPlotSettingsValidatorPEImpl, CKvDbPlotSettingsValidatorPEImpl>* g_pValidator = nullptr;

namespace
{
// A device's configuration, with the device held: another thread's refresh of the device
// lists cannot free it while the extension still uses it.
class HeldConfig
{
public:
    HeldConfig() = default;
    explicit HeldConfig(CKvPlotterBase* device) : m_device(device) {}
    // Asks the device each time instead of keeping the pointer. Null means either no device or a
    // device without a configuration.
    CKvPlPlotConfig* get() const { return m_device ? m_device->GetPlotConfig() : nullptr; }
    // Gives null for an empty holder, so callers test the holder before they use the arrow.
    CKvPlPlotConfig* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    CKvPlotterRef m_device;
};

HeldConfig configOf(CKvPlPlotConfigManagerImp* manager, const CKvString& deviceName)
{
    if (!manager)
        return HeldConfig();
    // The lock covers both the lookup and the taking of the reference, because the returned holder
    // is built before the locker is destroyed. Without it a refresh could free the device between
    // the two steps.
    CKvMutex::Locker lock = manager->lockScoped();
    return HeldConfig(manager->GetPlotDevice(deviceName));
}

HeldConfig configOf(const OdString& deviceName)
{
    return configOf(GetPlotConfigManager(), CKvString(deviceName));
}

// Answers bare file names with their extension, not paths. QDir ignores case in the patterns by
// default, so PLAN.CTB is found too, and a folder that does not exist gives an empty list.
QStringList styleTablesIn(const CKvString& folder)
{
    return QDir(folder.toQString()).entryList({QStringLiteral("*.ctb"), QStringLiteral("*.stb")});
}

} // namespace

OdResult CKvDbPlotSettingsValidatorPEImpl::getDeviceList(OdArray<OdString>& deviceList)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    OdArray<CKvPlPlotConfigInfo> devices;
    if (!manager || !manager->getDevicesList(devices))
        return eOk;
    deviceList.resize(devices.size());
    for (OdArray<CKvPlPlotConfigInfo>::size_type i = 0; i < devices.size(); ++i)
    {
        const OdString name = devices[i].uniqueName().toOdString();
        if (!deviceList.contains(name))
            deviceList[i] = name;
    }
    return eOk;
}

// getMediaList and getDefaultMedia build on this call and rely on its rule that eOk means at least
// one name. An unknown device and a device without papers both give eInvalidInput and an empty
// list.
OdResult CKvDbPlotSettingsValidatorPEImpl::getCanonicalMediaNameList(const OdString& deviceName,
                                                                     OdArray<OdString>& list)
{
    list.clear();
    HeldConfig config = configOf(deviceName);
    if (!config)
        return eInvalidInput;
    std::vector<CKvString> names;
    config->getCanonicalMediaNameList(names);
    for (const CKvString& name : names)
        list.append(name.toOdString());
    return list.isEmpty() ? eInvalidInput : eOk;
}

// Builds one record per canonical name. The unnamed flag is not read: margins are fetched whatever
// the caller passes. Each step looks the device up again by name, so a refresh in between can make
// a later step fail.
OdResult CKvDbPlotSettingsValidatorPEImpl::getMediaList(const OdString& deviceName,
                                                        OdArray<psvPaperInfo>& mediaList, bool)
{
    mediaList.clear();
    OdArray<OdString> names;
    const OdResult result = getCanonicalMediaNameList(deviceName, names);
    if (result != eOk)
        return result;
    for (const OdString& name : names)
    {
        // Only the canonical name is known at this point. getLocalMediaName fills the local name
        // in place, and getMediaMargins uses the canonical name to replace the zeros.
        psvPaperInfo paper{name, OdString(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        const OdResult local = getLocalMediaName(deviceName, name, paper.localeName);
        // A failure here ends the whole query, with the papers appended so far left in the list.
        if (local != eOk)
            return local;
        getMediaMargins(deviceName, paper);
        mediaList.append(paper);
    }
    return eOk;
}

OdResult CKvDbPlotSettingsValidatorPEImpl::getDefaultMedia(const OdString& deviceName, OdString& defaultMedia)
{
    OdArray<OdString> names;
    const OdResult result = getCanonicalMediaNameList(deviceName, names);
    // first() needs a non-empty array, which eOk from getCanonicalMediaNameList guarantees. On
    // failure defaultMedia keeps the caller's value.
    if (result == eOk)
        defaultMedia = names.first();
    return result;
}

// Reads only the canonical name from the record and writes its size and four margins. For an
// unknown device the record stays as it was.
OdResult CKvDbPlotSettingsValidatorPEImpl::getMediaMargins(const OdString& deviceName,
                                                           psvPaperInfo& mediaInfo)
{
    HeldConfig config = configOf(deviceName);
    if (!config)
        return eInvalidInput;
    OdGePoint2d size(0.0, 0.0);
    Margins margins{0.0, 0.0, 0.0, 0.0};
    // The paper record has no units field: they are taken and dropped.
    OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters;
    // The rotation is fixed at 0 degrees, so width and height describe the unrotated paper;
    // getMediaBounds is the call that takes a rotation.
    config->getMediaBounds(CKvString(mediaInfo.canonicalName), OdDbPlotSettings::k0degrees, size, margins,
                           units);
    mediaInfo.w = size.x;
    mediaInfo.h = size.y;
    mediaInfo.left = margins.left;
    mediaInfo.bottom = margins.bottom;
    mediaInfo.right = margins.right;
    mediaInfo.top = margins.top;
    return eOk;
}

// Built anew on each call, because the active document can change. The service's folder comes
// first, so getPlotStyleSheetList lists its tables before those beside the drawing.
std::vector<CKvString> CKvDbPlotSettingsValidatorPEImpl::styleFolders()
{
    std::vector<CKvString> folders{GetKvSystemServices()->plotStyleFolder()};
    // Style tables next to the drawing that the user works in.
    CKvDocument* document = ACTIVE_DOCUMENT();
    OdDbDatabase* database = document ? document->database() : nullptr;
    // The file name is cut back to its folder: /jobs/a/plan.dwg gives /jobs/a, and the added slash
    // makes it /jobs/a/.
    if (database)
        folders.push_back(CKvString(
            QFileInfo(CKvString(database->getFilename()).toQString()).absoluteDir().absolutePath() + "/"));
    return folders;
}

OdResult CKvDbPlotSettingsValidatorPEImpl::getPlotStyleSheetList(OdArray<OdString>& list)
{
    list.clear();
    for (const CKvString& folder : styleFolders())
        for (const QString& name : styleTablesIn(folder))
            list.append(CKvString(name).toOdString());
    return eOk;
}

// Compares whole file names, extension included, without regard to case: Mono.CTB matches
// mono.ctb, while mono alone matches no listed table. A name missing from the listings can still
// succeed through the support-file search.
OdResult CKvDbPlotSettingsValidatorPEImpl::hasPlotStyle(const OdString& styleName)
{
    const CKvString wanted(styleName);
    for (const CKvString& folder : styleFolders())
    {
        const QStringList names = styleTablesIn(folder);
        if (std::any_of(names.begin(), names.end(),
                        [&wanted](const QString& name) { return wanted.equalNoCase(CKvString(name)); }))
            return eOk;
        if (!GetKvSystemServices()->findSupportFile(wanted).isEmpty())
            return eOk;
    }
    return eKeyNotFound;
}

OdResult CKvDbPlotSettingsValidatorPEImpl::hasDevice(const OdString& deviceName)
{
    return configOf(deviceName) ? eOk : eKeyNotFound;
}

// An unknown device and an unknown paper give the same eKeyNotFound, whereas the getters answer
// eInvalidInput for an unknown device. localName is optional and goes to the configuration as
// given.
OdResult CKvDbPlotSettingsValidatorPEImpl::hasMedia(const OdString& deviceName, const OdString& mediaName,
                                                    OdString* localName)
{
    HeldConfig config = configOf(deviceName);
    if (!config)
        return eKeyNotFound;
    return config->hasMedia(mediaName, localName) ? eOk : eKeyNotFound;
}

OdResult CKvDbPlotSettingsValidatorPEImpl::getLocalMediaName(const OdString& deviceName,
                                                             const OdString& canonicalName,
                                                             OdString& localName)
{
    HeldConfig config = configOf(deviceName);
    if (!config)
        return eInvalidInput;
    CKvString local;
    config->getLocalMediaName(CKvString(canonicalName), local);
    localName = local.toOdString();
    return eOk;
}

// Passes the caller's rotation through and hands the units back, which getMediaMargins does not.
// For an unknown device the output arguments keep their values.
OdResult CKvDbPlotSettingsValidatorPEImpl::getMediaBounds(const OdString& deviceName,
                                                          const OdString& mediaName,
                                                          OdDbPlotSettings::PlotRotation rotation,
                                                          OdGePoint2d& size, Margins& margins,
                                                          OdDbPlotSettings::PlotPaperUnits& units)
{
    HeldConfig config = configOf(deviceName);
    if (!config)
        return eInvalidInput;
    config->getMediaBounds(CKvString(mediaName), rotation, size, margins, units);
    return eOk;
}

OdResult CKvDbPlotSettingsValidatorPEImpl::getMediaSize(const OdString& deviceName, const OdString& mediaName,
                                                        OdDbPlotSettings::PlotRotation rotation,
                                                        OdGePoint2d& size,
                                                        OdDbPlotSettings::PlotPaperUnits& units)
{
    HeldConfig config = configOf(deviceName);
    if (!config)
        return eInvalidInput;
    config->getMediaSize(CKvString(mediaName), rotation, size, units);
    return eOk;
}

// The name is emptied first, so without a manager the answer is eOk with an empty name. Callers
// have to test the name, not just the result.
OdResult CKvDbPlotSettingsValidatorPEImpl::getStdConfigName(StdConfigs config, OdString& name)
{
    name = OdString();
    if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
        name = manager->getStdConfigName(config).toOdString();
    return eOk;
}

namespace
{
HeldConfig configOfStandard(OdDbPlotSettingsValidator2PE::StdConfigs config)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager)
        return HeldConfig();
    // An empty name would find the None system printer: a configuration that no device
    // serves has no custom papers.
    CKvMutex::Locker lock = manager->lockScoped();
    // Name and device are read under one hold of the lock, so the name cannot go stale before the
    // device is looked up.
    const CKvString deviceName = manager->getStdConfigName(config);
    // configOf takes the manager's lock again on this thread, so the mutex has to allow recursive
    // locking.
    return deviceName.isEmpty() ? HeldConfig() : configOf(manager, deviceName);
}
} // namespace

OdResult CKvDbPlotSettingsValidatorPEImpl::getCustomMediaList(StdConfigs config, OdArray<OdString>& list)
{
    HeldConfig plotConfig = configOfStandard(config);
    if (!plotConfig)
        return eInvalidInput;
    return plotConfig->impl()->GetCustomMediaList(list);
}

OdResult CKvDbPlotSettingsValidatorPEImpl::addCustomMedia(StdConfigs config, OdString& paperName,
                                                          const OdGePoint2d& size, const Margins& margins,
                                                          OdDbPlotSettings::PlotPaperUnits units)
{
    // Tested before the lookup, so the answer is the same whether or not a manager or a printer
    // exists.
    if (config == kSystemPrinter)
        return eOk;
    HeldConfig plotConfig = configOfStandard(config);
    if (!plotConfig)
        return eInvalidInput;
    return plotConfig->impl()->AddCustomMedia(paperName, size, margins, units);
}

OdResult CKvDbPlotSettingsValidatorPEImpl::removeCustomMedia(StdConfigs config, const OdString& paperName)
{
    HeldConfig plotConfig = configOfStandard(config);
    if (!plotConfig)
        return eInvalidInput;
    return plotConfig->impl()->RemoveCustomMedia(paperName);
}

OdResult CKvDbPlotSettingsValidatorPEImpl::refreshLists()
{
    CKvIncrementalTimerHelper timer("CKvDbPlotSettingsValidatorPEImpl::refreshLists");
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager)
        return eOk;
    // The manager's own lists come first, because the loop below walks the device list that this
    // call renews.
    manager->refreshList(CKvPlPlotConfigManager::kRefreshEverything);
    OdArray<CKvPlPlotConfigInfo> devices;
    manager->getDevicesList(devices);
    // configOf releases the lock when it returns, so each media refresh runs without it; the
    // holder keeps the device alive meanwhile.
    for (const CKvPlPlotConfigInfo& device : devices)
        if (HeldConfig config = configOf(manager, device.deviceName()))
            config->refreshMediaNameList();
    return eOk;
}

// Calling it again keeps the existing instance and registers the same pointer once more.
void CKvDbPlotSettingsValidatorPEImpl::install()
{
    if (!g_pValidator)
        g_pValidator = new OdRxObjectImpl<CKvDbPlotSettingsValidatorPEImpl, CKvDbPlotSettingsValidatorPEImpl>;
    // An extension that a registration replaces is released with the answered pointer.
    OdRxClass* validatorClass = OdDbPlotSettingsValidator::desc();
    validatorClass->addX(OdDbPlotSettingsValidatorPE::desc(), g_pValidator);
    validatorClass->addX(OdDbPlotSettingsValidator2PE::desc(), g_pValidator);
}

void CKvDbPlotSettingsValidatorPEImpl::uninstall()
{
    OdRxClass* validatorClass = OdDbPlotSettingsValidator::desc();
    validatorClass->delX(OdDbPlotSettingsValidator2PE::desc());
    validatorClass->delX(OdDbPlotSettingsValidatorPE::desc());
    if (g_pValidator)
    {
        // Gives up the reference that came with new. It follows both delX calls, so the object
        // ends here unless someone else still holds it; a second uninstall finds null and skips
        // this.
        g_pValidator->release();
        g_pValidator = nullptr;
    }
}
