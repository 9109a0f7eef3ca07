/*
 * Puts a registered SDK class in front of CKvPlPlotConfigImp, which holds the papers and switches
 * and reaches the device. A call goes through impl() to the method of the same name there, without
 * a check for a null implementation. Copying is where this layer does work of its own: the
 * constructor and copyFrom check their source before the implementation takes over its values.
 */
#include "KvPlPlotConfig.h"

#include "KvPlPlotConfigImp.h"

// No creation function is registered with the class, so the SDK cannot make a configuration from
// the class record; one is made with the constructors below.
ODRX_NO_CONS_DEFINE_MEMBERS(CKvPlPlotConfig, CKvPlObject)

CKvPlPlotConfig::CKvPlPlotConfig() : CKvPlObject(new CKvPlPlotConfigImp)
{
}

// The object takes ownership of impl, which must be a CKvPlPlotConfigImp because impl() casts to
// that type without checking.
CKvPlPlotConfig::CKvPlPlotConfig(CKvPlSystemInternals* impl) : CKvPlObject(impl)
{
}

// The new implementation is not the device's own, so copying into it also holds the source's
// device. The current media is not copied and starts empty; a null source leaves a configuration
// with no device.
CKvPlPlotConfig::CKvPlPlotConfig(const CKvPlPlotConfig* source) : CKvPlObject(new CKvPlPlotConfigImp)
{
    if (source && source->impl())
        impl()->copyFrom(*source->impl());
}

CKvPlPlotConfigImp* CKvPlPlotConfig::impl() const
{
    return static_cast<CKvPlPlotConfigImp*>(m_pImpl);
}

void CKvPlPlotConfig::copyFrom(const OdRxObject* source)
{
    if (!source || !desc())
        return;
    // queryX returns null for an object of another class, which makes the copy do nothing. The
    // reference it returns is already counted, so the smart pointer attaches to it rather than
    // adding a second one.
    OdRxObjectPtr asConfig(source->queryX(desc()), kOdRxObjAttach);
    if (asConfig.isNull())
        return;
    const CKvPlPlotConfig* other = static_cast<const CKvPlPlotConfig*>(asConfig.get());
    if (other->impl() && impl())
        impl()->copyFrom(*other->impl());
}

void CKvPlPlotConfig::getDescriptionFields(CKvString& driver, CKvString& location, CKvString& comment,
                                           CKvString& port, CKvString& server, CKvString& tagLine) const
{
    impl()->getDescriptionFields(driver, location, comment, port, server, tagLine);
}

// The reference comes from the device's info object, so copy the text if it must outlast the
// device.
const CKvString& CKvPlPlotConfig::deviceName() const
{
    return impl()->deviceName();
}

const CKvString& CKvPlPlotConfig::fullPath() const
{
    return impl()->fullPath();
}

int CKvPlPlotConfig::maxDeviceDPI() const
{
    return impl()->maxDeviceDPI();
}

KvDeviceType CKvPlPlotConfig::deviceType() const
{
    return impl()->deviceType();
}

// Replaces the contents of names and leaves out papers whose show flag is off.
void CKvPlPlotConfig::getCanonicalMediaNameList(std::vector<CKvString>& names)
{
    impl()->getCanonicalMediaNameList(names);
}

void CKvPlPlotConfig::getLocalMediaName(const CKvString& canonicalName, CKvString& localName) const
{
    impl()->getLocalMediaName(canonicalName, localName);
}

void CKvPlPlotConfig::getCanonicalMediaName(const CKvString& localName, CKvString& canonicalName) const
{
    impl()->getCanonicalMediaName(localName, canonicalName);
}

int CKvPlPlotConfig::getMediaPaperId(const CKvString& canonicalName) const
{
    return impl()->getMediaPaperId(canonicalName);
}

void CKvPlPlotConfig::getMediaBounds(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                                     OdGePoint2d& size, OdDbPlotSettingsValidator2PE::Margins& margins,
                                     OdDbPlotSettings::PlotPaperUnits& units) const
{
    impl()->getMediaBounds(canonicalName, rotation, size, margins, units);
}

void CKvPlPlotConfig::getMediaSize(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                                   OdGePoint2d& size, OdDbPlotSettings::PlotPaperUnits& units) const
{
    impl()->getMediaSize(canonicalName, rotation, size, units);
}

// Only the stored margins change; the size and units of the paper stay, and an unknown name
// changes nothing.
void CKvPlPlotConfig::setMediaBounds(const CKvString& canonicalName,
                                     const OdDbPlotSettingsValidator2PE::Margins& margins)
{
    impl()->setMediaBounds(canonicalName, margins);
}

// Refers to the stored text itself, so a caller that wants to restore the paper later must keep a
// copy before setting another.
const CKvString& CKvPlPlotConfig::getCurrentMedia() const
{
    return impl()->getCurrentMedia();
}

// Stores the local name without looking it up, whereas setCurrentMediaViaCanonicalName changes the
// current paper only when a listed one matches.
void CKvPlPlotConfig::setCurrentMedia(const CKvString& localName)
{
    impl()->setCurrentMedia(localName);
}

void CKvPlPlotConfig::setCurrentMediaViaCanonicalName(const CKvString& canonicalName)
{
    impl()->setCurrentMediaViaCanonicalName(canonicalName);
}

void CKvPlPlotConfig::refreshMediaNameList()
{
    impl()->refreshMediaNameList();
}

bool CKvPlPlotConfig::isPlotToFile() const
{
    return impl()->isPlotToFile();
}

int CKvPlPlotConfig::setPlotToFile(bool toFile)
{
    return impl()->setPlotToFile(toFile);
}

bool CKvPlPlotConfig::isPlotStamp() const
{
    return impl()->isPlotStamp();
}

int CKvPlPlotConfig::setPlotStamp(bool stamp)
{
    return impl()->setPlotStamp(stamp);
}

int CKvPlPlotConfig::getDefaultFileExtension(CKvString& extension, CKvString& filter) const
{
    return impl()->getDefaultFileExtension(extension, filter);
}

CKvPlPlotConfig::PlotToFileCapability CKvPlPlotConfig::plotToFileCapability() const
{
    return impl()->plotToFileCapability();
}

bool CKvPlPlotConfig::saveToPC3(const CKvString& path)
{
    return impl()->saveToPC3(path);
}

bool CKvPlPlotConfig::saveToProfile()
{
    return impl()->saveToProfile();
}

CKvPlCustomProperties* CKvPlPlotConfig::GetCustomProperties()
{
    return impl()->GetCustomProperties();
}

CKvPlCustomPropertiesDialog* CKvPlPlotConfig::GetCustomPropertiesDialog()
{
    return impl()->GetCustomPropertiesDialog();
}

bool CKvPlPlotConfig::isVectorPlotter() const
{
    return impl()->isVectorPlotter();
}

bool CKvPlPlotConfig::isSpoolerServiceStarted() const
{
    return impl()->isSpoolerServiceStarted();
}

CKvString CKvPlPlotConfig::firstMedia() const
{
    return impl()->firstMedia();
}

// A null foundName asks for the yes or no answer alone.
bool CKvPlPlotConfig::hasMedia(const OdString& canonicalName, OdString* foundName)
{
    return impl()->hasMedia(canonicalName, foundName);
}

bool CKvPlPlotConfig::addMedia(OdString& canonicalName, const OdGePoint2d& size,
                               const OdDbPlotSettingsValidator2PE::Margins& margins,
                               OdDbPlotSettings::PlotPaperUnits units)
{
    return impl()->addMedia(canonicalName, size, margins, units);
}

bool CKvPlPlotConfig::removeMedia(const OdString& canonicalName)
{
    return impl()->removeMedia(canonicalName);
}

CKvString CKvPlPlotConfig::getFormName()
{
    return impl()->getFormName();
}

int CKvPlPlotConfig::getRotation()
{
    return impl()->getRotation();
}
