/*
 * Holds the data of one plot job between the caller that fills it, the validator that completes it
 * and the engine that plots with it. The validator reads the first layout and first override,
 * stores a merged page setup and a configuration, and then sets the validated flag. The engine's
 * document step takes these two results and answers 4 when either is null. Page setups are shared
 * by reference count, while each configuration is kept as a private copy.
 */
#include "KvPlPlotInfo.h"

#include "KvPlPlotConfig.h"

#include "Ge/GeTol.h"

ODRX_CONS_DEFINE_MEMBERS(CKvPlPlotInfo, CKvPlObject, RXIMPL_CONSTR)

// --- implementation ------------------------------------------------------------------------

CKvPlPlotInfoImp::~CKvPlPlotInfoImp()
{
    delete m_deviceOverride;
    delete m_validatedConfig;
    // The page setup is reference counted and may have other holders, so it is released, not
    // deleted like the two private copies.
    if (m_validatedSettings)
        m_validatedSettings->release();
}

// Replaces the whole list, also one given by setLayouts: after three layouts and then this call,
// one is left.
void CKvPlPlotInfoImp::setLayout(const OdDbObjectId& layoutId)
{
    m_layouts.clear();
    m_layouts.append(layoutId);
}

OdDbObjectId CKvPlPlotInfoImp::layout() const
{
    return m_layouts.isEmpty() ? OdDbObjectId::kNull : m_layouts[0];
}

void CKvPlPlotInfoImp::setOverrideSettings(const OdDbPlotSettings* plotSettings)
{
    m_overrides.clear();
    // The smart pointer takes its own reference. A null page setup still adds an entry, so the
    // array then has size 1 while overrideSettings() answers null.
    m_overrides.append(OdSmartPtr<OdDbPlotSettings>(plotSettings));
}

OdDbPlotSettings* CKvPlPlotInfoImp::overrideSettings() const
{
    return m_overrides.isEmpty() ? nullptr : m_overrides[0].get();
}

void CKvPlPlotInfoImp::storeCopy(CKvPlPlotConfig*& copy, const CKvPlPlotConfig* config)
{
    if (!config)
    {
        delete copy;
        // The pointer must be cleared: the destructor deletes it again, and the next non-null
        // configuration is copied into a new object only when it is null.
        copy = nullptr;
        return;
    }
    if (!copy)
        copy = new CKvPlPlotConfig;
    copy->copyFrom(config);
}

void CKvPlPlotInfoImp::setDeviceOverride(const CKvPlPlotConfig* config)
{
    storeCopy(m_deviceOverride, config);
}

int CKvPlPlotInfoImp::setValidatedSettings(const OdDbPlotSettings* plotSettings)
{
    // Without this test, setting the same page setup again could release its last reference and
    // free it before addRef.
    if (plotSettings == m_validatedSettings)
        return 0;
    if (m_validatedSettings)
        m_validatedSettings->release();
    m_validatedSettings = const_cast<OdDbPlotSettings*>(plotSettings);
    if (m_validatedSettings)
        m_validatedSettings->addRef();
    return 0;
}

void CKvPlPlotInfoImp::setValidatedConfig(const CKvPlPlotConfig* config)
{
    storeCopy(m_validatedConfig, config);
}

namespace
{
struct MediaBounds
{
    OdGePoint2d size;
    OdDbPlotSettingsValidator2PE::Margins margins = {0.0, 0.0, 0.0, 0.0};
    OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters;
};

// The bounds that the validated configuration gives for the validated page setup's paper.
MediaBounds validatedBounds(const CKvPlPlotInfoImp& info)
{
    // The bounds start as zero size, zero margins and millimeters, so the comparison never reads
    // unset values.
    MediaBounds bounds;
    const OdDbPlotSettings* settings = info.validatedSettings();
    if (info.validatedConfig() && settings)
        info.validatedConfig()->getMediaBounds(settings->getCanonicalMediaName(), settings->plotRotation(),
                                               bounds.size, bounds.margins, bounds.units);
    return bounds;
}
} // namespace

// Both jobs need the flag and both results, since the setters can change the results without
// touching the flag. Paper sizes are compared within gTol but margins exactly, so a tiny
// difference that passes for a width fails for a margin.
bool CKvPlPlotInfoImp::isCompatibleDocument(const CKvPlPlotInfoImp& other) const
{
    if (!isValidated() || !other.isValidated())
        return false;
    if (!m_validatedConfig || !other.m_validatedConfig || !m_validatedSettings || !other.m_validatedSettings)
        return false;
    if (m_validatedConfig->deviceName() != other.m_validatedConfig->deviceName())
        return false;
    const MediaBounds mine = validatedBounds(*this);
    const MediaBounds theirs = validatedBounds(other);
    if (!mine.size.isEqualTo(theirs.size, OdGeContext::gTol))
        return false;
    if (mine.margins.left != theirs.margins.left || mine.margins.bottom != theirs.margins.bottom ||
        mine.margins.right != theirs.margins.right || mine.margins.top != theirs.margins.top)
        return false;
    if (mine.units != theirs.units)
        return false;
    // Compared on its own because turning a sheet by 180 degrees can leave its size unchanged.
    return m_validatedSettings->plotRotation() == other.m_validatedSettings->plotRotation();
}

// --- public object -------------------------------------------------------------------------

CKvPlPlotInfo::CKvPlPlotInfo() : CKvPlObject(new CKvPlPlotInfoImp) {}

// impl() casts the stored pointer without a check, so the object passed here must be a
// CKvPlPlotInfoImp.
CKvPlPlotInfo::CKvPlPlotInfo(CKvPlSystemInternals* impl) : CKvPlObject(impl) {}

void CKvPlPlotInfo::copyFrom(const OdRxObject*) {}

void CKvPlPlotInfo::setLayout(OdDbObjectId& layoutId)
{
    impl()->setLayout(layoutId);
}

void CKvPlPlotInfo::setLayouts(const KvLayoutIdArray& layoutIds)
{
    impl()->setLayouts(layoutIds);
}

OdDbObjectId CKvPlPlotInfo::layout() const
{
    return impl()->layout();
}

KvLayoutIdArray CKvPlPlotInfo::layouts() const
{
    return impl()->layouts();
}

void CKvPlPlotInfo::setOverrideSettings(const OdDbPlotSettings* plotSettings)
{
    impl()->setOverrideSettings(plotSettings);
}

void CKvPlPlotInfo::setOverrideSettings(KvPlotSettingsArray plotSettings)
{
    impl()->setOverrideSettings(plotSettings);
}

OdDbPlotSettings* CKvPlPlotInfo::overrideSettings() const
{
    return impl()->overrideSettings();
}

// The reference leads to the job's own array, so a later setOverrideSettings changes what the
// caller sees; layouts() returns by value instead.
const KvPlotSettingsArray& CKvPlPlotInfo::overrideSettingsArray() const
{
    return impl()->overrideSettingsArray();
}

void CKvPlPlotInfo::setDeviceOverride(const CKvPlPlotConfig* config)
{
    impl()->setDeviceOverride(config);
}

// The pointer stays owned by the job and dangles after setDeviceOverride(nullptr); a non-null
// override is copied into the same object.
CKvPlPlotConfig* CKvPlPlotInfo::deviceOverride() const
{
    return impl()->deviceOverride();
}

int CKvPlPlotInfo::setValidatedSettings(const OdDbPlotSettings* plotSettings)
{
    return impl()->setValidatedSettings(plotSettings);
}

OdDbPlotSettings* CKvPlPlotInfo::validatedSettings() const
{
    return impl()->validatedSettings();
}

void CKvPlPlotInfo::setValidatedConfig(const CKvPlPlotConfig* config)
{
    impl()->setValidatedConfig(config);
}

CKvPlPlotConfig* CKvPlPlotInfo::validatedConfig() const
{
    return impl()->validatedConfig();
}

// The setters leave this flag as it is, so a job changed after validation needs another
// validate().
bool CKvPlPlotInfo::isValidated() const
{
    return impl()->isValidated();
}

OdInt32 CKvPlPlotInfo::mergeStatus() const
{
    return impl()->mergeStatus();
}

bool CKvPlPlotInfo::isCompatibleDocument(const CKvPlPlotInfo& other) const
{
    return impl()->isCompatibleDocument(*other.impl());
}
