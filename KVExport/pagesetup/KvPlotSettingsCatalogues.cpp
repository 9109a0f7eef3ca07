// What a page setup may choose from: device, alias, paper, style-table and view names, and the
// named print configurations.
// Every list is built anew from the host's validator, the configuration manager and the
// drawing; nothing is kept.
#include "KvPlotSettingsBase.h"

#include "KvFilePlotSettingsList.h"
#include "KvPlotSettingsManagerImpl.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"

#include "DbDatabase.h"
#include "DbPlotSettingsValidator.h"
#include "DbSymbolTable.h"
#include "KvSystemServices.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace
{
// Strict less-than, as std::sort requires: two equal strings give false whichever way round they
// are passed.
bool CKvStringSortPredicate(const CKvString& first, const CKvString& second)
{
    return first.compare(second) < 0;
}

// True for colour-dependent plot styles, false for named ones. A null database also answers false,
// so allStyleNames then lists the stb tables.
bool usesColorDependentStyles(const OdDbDatabase* database)
{
    if (!database)
        return false;
    return database->getPSTYLEMODE();
}

} // namespace

// Device names in the validator's order, less the built-in output formats. Without a validator the
// list is empty.
std::vector<CKvString> CKvPlotSettingsBase::allPrinterNames()
{
    std::vector<CKvString> names;
    OdDbPlotSettingsValidator* validator = CKvPlotSettingsBase::hostValidator();
    if (!validator)
        return names;
    OdArray<OdString> devices;
    validator->plotDeviceStringArray(devices);
    static const CKvString builtIn[] = {L"DWF", L"PDF", L"JPG", L"PNG", L"SVG", L"None"};
    for (const OdString& device : devices)
    {
        const CKvString name(device);
        // The whole name is compared, ignoring case: "pdf" is dropped, while "DWG To PDF.pc3"
        // stays because it merely contains a built-in name.
        const bool left = std::any_of(std::begin(builtIn), std::end(builtIn),
                                      [&name](const CKvString& other) { return name.compareNoCase(other) == 0; });
        if (!left)
            names.push_back(name);
    }
    return names;
}

// With the alias option off the list is empty, and isPrinterValid then accepts the validator's
// devices alone.
std::vector<CKvString> CKvPlotSettingsBase::allPrinterAliasNames()
{
    if (!GetKvSystemServices()->aliasNamesOption())
        return {};
    return {L"AutoCAD PDF (General Documentation).pc3",
            L"AutoCAD PDF (High Quality Print).pc3",
            L"AutoCAD PDF (Smallest File).pc3",
            L"AutoCAD PDF (Web and Mobile).pc3",
            L"DWF6 ePlot.pc3",
            L"DWFx ePlot (XPS Compatible).pc3",
            L"DWG To PDF.pc3",
            L"PublishToWeb JPG.pc3",
            L"PublishToWeb PNG.pc3"};
}

// Both lists are rebuilt on each call, so keep the result when testing in a loop. The match is
// against the full name, and the names that allPrinterNames strips, such as "PDF" or "None", give
// false here.
bool CKvPlotSettingsBase::isPrinterValid(const CKvString& name)
{
    std::vector<CKvString> names = allPrinterNames();
    const std::vector<CKvString> aliases = allPrinterAliasNames();
    names.insert(names.end(), aliases.begin(), aliases.end());
    return std::any_of(names.begin(), names.end(), [&name](const CKvString& other) { return other.compare(name) == 0; });
}

bool CKvPlotSettingsBase::isPrinterValid() const
{
    return isPrinterValid(printerName());
}

// The result holds local media names, not canonical ones: ordinary papers first, then custom
// sizes, each group sorted on its own. It is empty when the manager, the device's configuration or
// the validator is not to be had.
std::vector<CKvString> CKvPlotSettingsBase::allPaperNames(const CKvString& deviceName)
{
    std::vector<CKvString> papers;
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager)
        return papers;
    // The refresh comes before the lookup, so the configuration fetched next is the one the
    // manager holds after refreshing.
    manager->refreshPlotter(deviceName);
    CKvPlPlotConfig* config = manager->getConfig(deviceName);
    // The cast gives null when the host's validator does not offer the second interface; the check
    // below covers that together with an unknown device.
    OdDbPlotSettingsValidator2Ptr validator = OdDbPlotSettingsValidator2::cast(CKvPlotSettingsBase::hostValidator());
    if (!config || validator.isNull())
        return papers;

    // The validator lists media for the device set on a plot settings object, so the device must
    // be set before the names are asked for. A scratch object that belongs to no drawing carries
    // the query, and no page setup of the user's is changed.
    OdDbPlotSettingsPtr scratch = OdDbPlotSettings::createObject();
    validator->initPlotSettings(scratch);
    validator->setPlotCfgName(scratch, deviceName.toOdString(), OdString::kEmpty);
    OdArray<OdString> canonicalNames;
    validator->canonicalMediaNameArray(scratch, canonicalNames);

    // Collected apart from the ordinary papers, because one sort over a joint list would mix the
    // "Custom Size-" entries in among them.
    std::vector<CKvString> customPapers;
    for (const OdString& canonical : canonicalNames)
    {
        CKvString localName;
        config->getLocalMediaName(CKvString(canonical), localName);
        // The prefix is tested on the canonical name but the local name is what gets listed: a
        // canonical name starting with "Custom." whose local name is "Plan" appears as "Custom
        // Size-Plan".
        if (CKvString(canonical).startsWith(L"Custom."))
            customPapers.push_back(CKvString(L"Custom Size-") + localName);
        else
            papers.push_back(localName);
    }
    std::sort(papers.begin(), papers.end(), CKvStringSortPredicate);
    std::sort(customPapers.begin(), customPapers.end(), CKvStringSortPredicate);
    papers.insert(papers.end(), customPapers.begin(), customPapers.end());
    return papers;
}

// The "none" entry comes first and is present even without a validator, so the list is never
// empty.
std::vector<CKvString> CKvPlotSettingsBase::allStyleNames() const
{
    std::vector<CKvString> names{CKvPlotSettingsBase::shownNoneDevice()};
    OdDbPlotSettingsValidator* validator = CKvPlotSettingsBase::hostValidator();
    if (!validator)
        return names;
    OdArray<OdString> styles;
    validator->plotStyleSheetList(styles);
    const CKvString suffix = usesColorDependentStyles(database()) ? L"ctb" : L"stb";
    for (const OdString& style : styles)
    {
        const CKvString name(style);
        // The suffix is what follows the last dot, compared without case: "a.b.CTB" counts as ctb.
        if (CKvString(QFileInfo(name.toQString()).suffix()).equalNoCase(suffix))
            names.push_back(name);
    }
    return names;
}

std::vector<CKvString> CKvPlotSettingsBase::allViewNames() const
{
    std::vector<CKvString> names;
    OdDbDatabase* db = database();
    if (!db)
        return names;
    // safeOpenObject throws when the table cannot be opened, so the pointer needs no null test
    // before use.
    OdDbViewTablePtr table = db->getViewTableId().safeOpenObject(OdDb::kForRead);
    const bool model = isModel();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
        OdDbViewTableRecordPtr view = it->getRecord(OdDb::kForRead);
        if (view.isNull() || view->isErased())
            continue;
        // The two flags must be opposite: with model true a view passes if it is not a paper space
        // view, with model false if it is one.
        if (view->isPaperspaceView() != model)
            names.push_back(CKvString(view->getName()));
    }
    return names;
}

// --- named print configurations --------------------------------------------------------------

namespace
{
// The installed manager's configuration list, or null before module start-up.
CKvFilePlotSettingsList* configurations()
{
    CKvPlotSettingsManagerImpl* manager = CKvPlotSettingsManagerImpl::GetManager();
    return manager ? manager->fileList() : nullptr;
}
} // namespace

// Has a side effect beyond the returned list: the configurations of both spaces are pointed at the
// given database before the sublist for one space is taken.
CKvPlotSettingsList CKvPlotSettingsBase::availablePlotSettings(bool model, OdDbDatabase* database)
{
    CKvFilePlotSettingsList* list = configurations();
    if (!list)
        return CKvPlotSettingsList(new CKvPlotSettingsListImpl);
    CKvPlotSettingsList all = list->sublist(CKvPlotSettingsBaseList::kAll);
    for (CKvPlotSettingsListIterator it = all.newIterator(); !it.done(); it.next())
        it.object().setDatabase(database);
    return list->sublist(model ? CKvPlotSettingsBaseList::kModelSpace : CKvPlotSettingsBaseList::kPaperSpace);
}

// Model and paper space configurations together. Unlike availablePlotSettings, this leaves the
// database set on them as it is.
CKvPlotSettingsList CKvPlotSettingsBase::allPlotSettings(OdDbDatabase*)
{
    CKvFilePlotSettingsList* list = configurations();
    if (!list)
        return CKvPlotSettingsList(new CKvPlotSettingsListImpl);
    return list->sublist(CKvPlotSettingsBaseList::kAll);
}

// A page setup in no drawing gets an empty list, and the shared configurations are then not
// touched.
CKvPlotSettingsList CKvPlotSettingsBase::availablePlotSettings() const
{
    if (!database())
        return CKvPlotSettingsList(new CKvPlotSettingsListImpl);
    return availablePlotSettings(isModel(), database());
}

// Names follow the order of the sublist. Collecting them also sets this page setup's database on
// the configurations, through availablePlotSettings.
std::vector<CKvString> CKvPlotSettingsBase::availablePlotSettingNames() const
{
    std::vector<CKvString> names;
    if (!database())
        return names;
    CKvPlotSettingsList list = availablePlotSettings(isModel(), database());
    for (CKvPlotSettingsListIterator it = list.newIterator(); !it.done(); it.next())
        names.push_back(it.object().name());
    return names;
}
