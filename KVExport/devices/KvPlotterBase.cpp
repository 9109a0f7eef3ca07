/*
 * Gives an output device its default behaviour, largely steps that do nothing or report failure,
 * for derived classes to replace. The constructors create the configuration first, because
 * GetPlotConfigImp reaches it through the stored pointer; PlotterCreate fills the media list
 * later, in a step of its own. Lifetime is an atomic count that starts at one for the owner, and
 * each non-null CKvPlotterRef adds one, so whoever releases last deletes the device. A separate
 * status record sorts import messages by severity and remembers the worst.
 */
#include "KvPlotterBase.h"
#include "KvPlotterRef.h"

#include "KvPlCustomProperties.h"
#include "KvPlCustomPropertiesDialog.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"

#include <QCoreApplication>

#include <memory>

// --- construction ------------------------------------------------------------------------------

CKvPlotterBase::CKvPlotterBase() : m_info(L"None", L"None", kKvDeviceUninitialised)
{
    m_config = new CKvPlPlotConfig;
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    config->SetPlotDevice(this);
    // These texts are translated, while m_info keeps the literal "None", so the device's identity
    // does not change with the interface language.
    config->SetDriverName(QCoreApplication::translate("CKvPlotterBase", "None"));
    config->SetLocationName(QCoreApplication::translate("CKvPlotterBase", "Not applicable"));
    config->SetComment(QCoreApplication::translate(
        "CKvPlotterBase", "The Sheet will not be printed unless a new printer is selected."));
    // No dialog object is made here, so GetCustomPropertiesDialog answers null for this plotter
    // unless one is set later.
    m_customProperties = new CKvPlCustomPropertiesImpl(this);
}

CKvPlotterBase::CKvPlotterBase(const CKvString& name, KvDeviceType type) : m_info(name, name, type)
{
    if (type == kKvFileDevice)
        m_info.setDeviceName(name);
    m_config = new CKvPlPlotConfig;
    GetPlotConfigImp()->SetPlotDevice(this);
    m_customProperties = new CKvPlCustomPropertiesImpl(this);
    // Only a default: a derived class can exchange it through setCustomPropertiesDialog, which
    // deletes this one.
    m_customPropertiesDialog = new CKvPlCustomPropertiesDialogImpl(this);
}

CKvPlotterBase::~CKvPlotterBase()
{
    // Each pointer is cleared right after its delete, so GetPlotConfigImp answers null from here
    // on instead of reaching a freed configuration. The export settings are left alone because the
    // plotter does not own them.
    delete m_config;
    m_config = nullptr;
    delete m_customProperties;
    m_customProperties = nullptr;
    delete m_customPropertiesDialog;
    m_customPropertiesDialog = nullptr;
}

CKvPlPlotConfigImp* CKvPlotterBase::GetPlotConfigImp() const
{
    return m_config ? m_config->impl() : nullptr;
}

// Ownership passes to the plotter, which deletes the dialog on the next exchange or in its
// destructor. The argument must be created with new and must not be the dialog already held; null
// leaves the plotter without one.
void CKvPlotterBase::setCustomPropertiesDialog(CKvPlCustomPropertiesDialog* dialog)
{
    delete m_customPropertiesDialog;
    m_customPropertiesDialog = dialog;
}

// --- references -------------------------------------------------------------------------------

void CKvPlotterBase::addReference() const
{
    // Relaxed order is enough, since the caller already has a live reference and nothing is
    // published by counting up.
    m_references.fetch_add(1, std::memory_order_relaxed);
}

void CKvPlotterBase::releaseReference() const
{
    // fetch_sub answers the count before the subtraction, so 1 means that this was the last
    // reference. Acquire-release order makes the other threads' earlier writes visible before the
    // delete. The caller must not touch the device afterwards.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Adds a reference of its own and does not take over the owner's. For a new device the count goes
// from 1 to 2; once the owner releases, this object alone keeps it alive.
CKvPlotterRef::CKvPlotterRef(CKvPlotterBase* device) : m_device(device)
{
    if (m_device)
        m_device->addReference();
}

CKvPlotterRef::CKvPlotterRef(const CKvPlotterRef& other) : CKvPlotterRef(other.m_device) {}

CKvPlotterRef& CKvPlotterRef::operator=(const CKvPlotterRef& other)
{
    reset(other.m_device);
    return *this;
}

CKvPlotterRef::~CKvPlotterRef()
{
    reset();
}

void CKvPlotterRef::reset(CKvPlotterBase* device)
{
    // The new device is counted before the old one is released. Resetting to the same device at
    // count 1 thus goes 1, 2, 1; the other order would reach 0 and delete it.
    if (device)
        device->addReference();
    CKvPlotterBase* old = m_device;
    m_device = device;
    if (old)
        old->releaseReference();
}

// --- plot protocol -----------------------------------------------------------------------------

void CKvPlotterBase::PlotterCreate()
{
    // The call is virtual, so a derived class's own paper table is used; from the base constructor
    // it would reach only the base version.
    CreateMediaMap(GetPlotConfigImp());
}

void CKvPlotterBase::PlotterDestroy() {}

CKvExportSettings* CKvPlotterBase::GetExportSettings() const
{
    return m_exportSettings;
}

void CKvPlotterBase::SetExportSettings(CKvExportSettings* settings)
{
    m_exportSettings = settings;
}

void CKvPlotterBase::Prepare(const CKvString&, bool) {}

void CKvPlotterBase::AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation,
                                 const CKvString&, OdDbPlotSettings::ShadePlotResLevel, const DPI&,
                                 CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi)
{
    adjustedPaper = paper;
    // The requested resolution is ignored. If the custom properties say 300, the answer is 300 by
    // 300 whatever the caller asked for.
    const double dpi = static_cast<double>(GetCustomProperties()->GetDPI());
    adjustedDpi.x = dpi;
    adjustedDpi.y = dpi;
}

void CKvPlotterBase::AdjustColor(bool) {}

void CKvPlotterBase::AdjustPaperSource(int) {}

void CKvPlotterBase::AdjustDuplexMode(int) {}

void CKvPlotterBase::AdjustCollate(bool) {}

int CKvPlotterBase::BeginPlot(CKvPlPlotProgress*)
{
    return 4;
}

int CKvPlotterBase::EndPlot()
{
    return 4;
}

int CKvPlotterBase::BeginDocument(CKvExportSettings&, const CKvString&, int, bool, const CKvString&)
{
    return 4;
}

int CKvPlotterBase::EndDocument()
{
    return 4;
}

int CKvPlotterBase::BeginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool)
{
    return 4;
}

int CKvPlotterBase::EndPage()
{
    return 4;
}

int CKvPlotterBase::BeginGenerateGraphics()
{
    return 4;
}

int CKvPlotterBase::BeginGenerateGraphics(CKvPlViewport*&)
{
    return 4;
}

int CKvPlotterBase::EndGenerateGraphics()
{
    return 4;
}

CKvPlCustomProperties* CKvPlotterBase::GetCustomProperties() const
{
    return m_customProperties;
}

CKvPlCustomPropertiesDialog* CKvPlotterBase::GetCustomPropertiesDialog() const
{
    return m_customPropertiesDialog;
}

bool CKvPlotterBase::IsVectorPlotter()
{
    return false;
}

CKvVectorizeDevice* CKvPlotterBase::CreatePlotDevice(const Options& options)
{
    if (!options.hairline.enabled)
        return nullptr;
    // The module's reference is released however the call ends.
    std::unique_ptr<CKvHairlineModule, void (*)(CKvHairlineModule*)> module(
        GetHairline(), [](CKvHairlineModule* held) { held->release(); });
    // Null also comes back when the host has no hairline module; the deleter is then not run,
    // since unique_ptr skips it for a null pointer.
    return module ? module->createPlotDevice(options.hairline, options.plotter) : nullptr;
}

void CKvPlotterBase::AdjustBeforeUpdate(CKvVectorizeDevice&, CKvViewDrawContext&, CKvViewDrawInfo&, CKvView&)
{
}

void CKvPlotterBase::Reset() {}

bool CKvPlotterBase::isPDF() const
{
    return false;
}

bool CKvPlotterBase::isSystemPrinter() const
{
    return false;
}

CKvString CKvPlotterBase::initialPaper()
{
    CKvString name;
    if (m_pcxData.currentPaper.filled)
    {
        name = m_pcxData.currentPaper.localName;
        // A paper that the configuration no longer lists is dropped here, so the empty name leads
        // to the first listed paper below.
        if (!m_config->hasMedia(name.toOdString(), nullptr))
            name.clear();
    }
    if (name.isEmpty())
        return m_config->firstMedia();
    return name;
}

void CKvPlotterBase::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    int count = 0;
    const MediaInfoBase* table = baseMediaTable(count);
    config->SetMedias(table, count, "CKvPlotterBase");
}

// --- queries -----------------------------------------------------------------------------------

const OdDbPlotSettingsValidator2PE::StdConfigs* CKvPlotterBase::GetConfigType() const
{
    // The pointer leads into this object, so it shows later changes of the type and must not
    // outlive the plotter.
    return m_configTypeSet ? &m_configType : nullptr;
}

void CKvPlotterBase::SetConfigType(OdDbPlotSettingsValidator2PE::StdConfigs type)
{
    // Unsetting with -1, for example, leaves the old value in m_configType, but the flag keeps
    // GetConfigType from exposing it.
    m_configTypeSet = static_cast<int>(type) >= 0;
    if (m_configTypeSet)
        m_configType = type;
}

CKvString CKvPlotterBase::getComment() const
{
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    return config ? config->getComment() : CKvString();
}

void CKvPlotterBase::setComment(const CKvString& comment)
{
    if (CKvPlPlotConfigImp* config = GetPlotConfigImp())
        config->SetComment(comment);
}

bool CKvPlotterBase::standsFor(const CKvPlotterBase& device) const
{
    // Looks one step along the link and in one direction: a preview device stands for its printer,
    // but the printer does not stand for the preview.
    return this == &device || m_standsFor.get() == &device;
}

bool CKvPlotterBase::isPCX() const
{
    return m_info.deviceName().compare(m_info.uniqueName()) != 0;
}

bool CKvPlotterBase::matches(const CKvString& name) const
{
    if (m_info.uniqueName().equalNoCase(name))
        return true;
    for (const CKvString& alias : m_aliasNames)
        if (alias.compare(name) == 0)
            return true;
    return false;
}

// --- import status -----------------------------------------------------------------------------

void CKvPlotterBase::PCXImportStatus::reset()
{
    // The source falls back to the platform list too, so a reader that records another source must
    // set it after the reset.
    source = kPlatformList;
    worst = kNone;
    entries.clear();
}

void CKvPlotterBase::PCXImportStatus::add(Status status, Error::Code code, const CKvString& text)
{
    // Relies on the Status values rising with severity. The worst status never falls until reset:
    // a warning (2) followed by an information (1) stays at 2.
    if (worst < status)
        worst = status;
    entries[status].push_back(Error(status, code, text));
}

void CKvPlotterBase::PCXImportStatus::addInfo(Error::Code code, const CKvString& text)
{
    add(kInformation, code, text);
}

void CKvPlotterBase::PCXImportStatus::addWarning(Error::Code code, const CKvString& text)
{
    add(kWarning, code, text);
}

void CKvPlotterBase::PCXImportStatus::addError(Error::Code code, const CKvString& text)
{
    add(kError, code, text);
}

bool CKvPlotterBase::PCXImportStatus::has(Error::Code code) const
{
    for (const auto& list : entries)
        for (const Error& entry : list.second)
            if (entry.code == code)
                return true;
    return false;
}

std::vector<CKvPlotterBase::PCXImportStatus::Error> CKvPlotterBase::PCXImportStatus::infos()
{
    // Indexing the map creates an empty list when there is none, which is why this method is not
    // const; the caller gets a copy.
    return entries[kInformation];
}

std::vector<CKvPlotterBase::PCXImportStatus::Error> CKvPlotterBase::PCXImportStatus::warnings()
{
    return entries[kWarning];
}

std::vector<CKvPlotterBase::PCXImportStatus::Error> CKvPlotterBase::PCXImportStatus::errors()
{
    return entries[kError];
}

CKvString CKvPlotterBase::PCXImportStatus::lastSeverestMessage()
{
    if (worst == kNone)
        return CKvString();
    // With two warnings and then an information, this picks the warnings and answers the second
    // one's text. The empty check covers a worst status set directly, without an entry.
    const std::vector<Error>& list = entries[worst];
    return list.empty() ? CKvString() : list.back().text;
}
