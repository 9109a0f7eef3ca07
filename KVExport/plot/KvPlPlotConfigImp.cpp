/*
 * Keeps the papers, current paper, output switches and description texts of one configuration, and
 * passes questions about the device to the attached CKvPlotterBase. Most paper operations refresh
 * an empty list and then search m_medias by name. For a system printer the list is fetched under
 * the printer's lock and the earlier entries are merged over it; built-in tables and ready lists
 * come in through SetMedias. SetPlotDevice or copyFrom must supply a device before the identity
 * queries run, since they use it without a test.
 */
#include "KvPlPlotConfigImp.h"

#include "KvPlCustomProperties.h"
#include "KvPlotterBase.h"
#include "KvSystemPrinter.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

// The base receives this before m_medias and the other members are constructed, so its constructor
// may keep the pointer but must not use the list yet.
CKvPlPlotConfigImp::CKvPlPlotConfigImp() : CKvCustomMediaListImpl(this)
{
}

CKvPlPlotConfigImp::~CKvPlPlotConfigImp() = default;

void CKvPlPlotConfigImp::copyFrom(const CKvPlPlotConfigImp& source)
{
    if (&source == this)
        return;
    m_device = source.m_device;
    // A copy holds the device so that its m_device stays valid. The device's own configuration
    // must not do so, because the device would then hold itself and never be let go.
    m_heldDevice.reset(m_device && m_device->GetPlotConfigImp() != this ? m_device : nullptr);
    m_description = source.m_description;
    m_medias = source.m_medias;
    m_plotToFile = source.m_plotToFile;
    m_plotStamp = source.m_plotStamp;
    m_defaultExtension = source.m_defaultExtension;
    m_fileFilter = source.m_fileFilter;
    m_capability = source.m_capability;
}

// --- identity and device queries ---------------------------------------------------------------

void CKvPlPlotConfigImp::getDescriptionFields(CKvString& driver, CKvString& location, CKvString& comment,
                                              CKvString& port, CKvString& server, CKvString& tagLine) const
{
    driver = m_description.driver;
    location = m_description.location;
    comment = m_description.comment;
    port = m_description.port;
    server = m_description.server;
    tagLine = m_description.tagLine;
}

// Needs an attached device, as do fullPath, deviceType, maxDeviceDPI and the custom property
// queries.
const CKvString& CKvPlPlotConfigImp::deviceName() const
{
    return m_device->GetInfo()->deviceName();
}

const CKvString& CKvPlPlotConfigImp::fullPath() const
{
    return m_device->GetInfo()->fullPath();
}

KvDeviceType CKvPlPlotConfigImp::deviceType() const
{
    return m_device->GetInfo()->deviceType();
}

int CKvPlPlotConfigImp::maxDeviceDPI() const
{
    return m_device->GetCustomProperties()->GetMaxDPI();
}

CKvPlCustomProperties* CKvPlPlotConfigImp::GetCustomProperties()
{
    return m_device->GetCustomProperties();
}

CKvPlCustomPropertiesDialog* CKvPlPlotConfigImp::GetCustomPropertiesDialog()
{
    return m_device->GetCustomPropertiesDialog();
}

bool CKvPlPlotConfigImp::isVectorPlotter() const
{
    return m_device->IsVectorPlotter();
}

bool CKvPlPlotConfigImp::isSpoolerServiceStarted() const
{
    return CKvPlotterBase::IsSpoolerServiceStarted();
}

CKvString CKvPlPlotConfigImp::getFormName()
{
    // The device type must be checked before the cast, since only a system printer has a form
    // name. Other devices, or no device, give an empty string.
    if (m_device && m_device->GetInfo()->deviceType() == kKvSystemPrinter)
        return CKvString(static_cast<CKvSystemPrinter*>(m_device)->GetFormName());
    return CKvString();
}

int CKvPlPlotConfigImp::getRotation()
{
    if (m_device && m_device->GetInfo()->deviceType() == kKvSystemPrinter)
        return static_cast<CKvSystemPrinter*>(m_device)->GetRotation();
    return 0;
}

// --- output switches ---------------------------------------------------------------------------

int CKvPlPlotConfigImp::setPlotToFile(bool toFile)
{
    m_plotToFile = toFile;
    return 0;
}

int CKvPlPlotConfigImp::setPlotStamp(bool stamp)
{
    m_plotStamp = stamp;
    return 0;
}

int CKvPlPlotConfigImp::getDefaultFileExtension(CKvString& extension, CKvString& filter) const
{
    extension = m_defaultExtension;
    filter = m_fileFilter;
    return 0;
}

bool CKvPlPlotConfigImp::saveToPC3(const CKvString&)
{
    return false;
}

bool CKvPlPlotConfigImp::saveToProfile()
{
    // Only a file device is saved here. True means that SavePlotter was called, not that its
    // outcome was examined.
    if (!m_device || m_device->GetInfo()->deviceType() != kKvFileDevice)
        return false;
    m_device->SavePlotter();
    return true;
}

void CKvPlPlotConfigImp::SetPlotToFileCapability(CKvPlPlotConfig::PlotToFileCapability capability)
{
    m_capability = capability;
    // This overwrites an earlier setPlotToFile, so a caller that wants plotting to file with
    // kPlotToFileAllowed must switch it on after this call.
    m_plotToFile = capability == CKvPlPlotConfig::kMustPlotToFile;
}

void CKvPlPlotConfigImp::SetDefaultFileExtension(const CKvString& extension, const CKvString& filter)
{
    m_defaultExtension = extension;
    m_fileFilter = filter;
}

// --- the media list ----------------------------------------------------------------------------

void CKvPlPlotConfigImp::refreshIfEmpty() const
{
    if (m_medias.isEmpty())
        const_cast<CKvPlPlotConfigImp*>(this)->refreshMediaNameList();
}

MediaList& CKvPlPlotConfigImp::GetMedias()
{
    refreshIfEmpty();
    return m_medias;
}

const MediaList& CKvPlPlotConfigImp::GetMedias() const
{
    refreshIfEmpty();
    return m_medias;
}

// Fetches the printer's papers and lays the earlier entries over them, so edited margins and added
// papers survive a refresh. Earlier papers that the printer does not list are appended after its
// own.
void CKvPlPlotConfigImp::refreshMediaNameList()
{
    if (!m_device || m_device->GetInfo()->deviceType() != kKvSystemPrinter)
        return;
    CKvSystemPrinter* printer = static_cast<CKvSystemPrinter*>(m_device);
    // The printer's lock order (the configuration manager first, then its media mutex)
    // keeps the whole refill and merge in one piece.
    CKvSystemPrinter::MediaLock lock = printer->lockMediaList();
    // The old list must be copied before m_medias is replaced, because MergeMedias works directly
    // on m_medias. It must not go through GetMedias either: with a list that is still empty, that
    // would start another refresh from inside this one.
    const MediaList previous = m_medias;
    MediaList fresh;
    printer->GetMediasList(fresh);
    m_medias = fresh;
    MergeMedias(previous);
}

void CKvPlPlotConfigImp::SetMedias(const MediaInfoBase* table, int count, const char* context)
{
    // The list is emptied before the arguments are checked, so a null table or a count of 0 leaves
    // no papers.
    m_medias.clear();
    if (count < 1 || !table)
        return;
    m_medias.reserve(static_cast<MediaList::size_type>(count));
    for (int i = 0; i < count; ++i)
    {
        const MediaInfoBase& row = table[i];
        MediaInfo info;
        // The display name serves as the translation key, and Qt returns it unchanged when no
        // translation is found.
        info.localName = context ? CKvString(QCoreApplication::translate(context, row.displayName))
                                 : CKvString(row.displayName);
        info.size.set(row.width, row.height);
        info.margins = {row.margins[0], row.margins[1], row.margins[2], row.margins[3]};
        info.units = row.units;
        info.filled = true;
        // The paper number is the row's position, so the third row gets 2; getMediaPaperId reports
        // this value.
        info.paperNumber = i;
        info.custom = false;
        info.show = true;
        m_medias.append(MediaEntry(CKvString(row.canonicalName), info));
    }
}

void CKvPlPlotConfigImp::SetMedias(const MediaList& list)
{
    m_medias = list;
}

void CKvPlPlotConfigImp::MergeMedias(const MediaList& list)
{
    // The first paper whose canonical or local name is the name, by an index of both names, so
    // that merging many papers takes linear time; a replacement that changes names rebuilds it.
    QHash<QString, int> index;
    auto addToIndex = [&index](const MediaEntry& entry, int at)
    {
        // The smaller position wins, so a name leads to its first paper. If papers 2 and 5 share a
        // name, adding 5 stores min(5, 2) = 2; a name not seen before falls back to its own
        // position.
        index.insert(entry.first.toQString(), std::min(at, index.value(entry.first.toQString(), at)));
        index.insert(entry.second.localName.toQString(),
                     std::min(at, index.value(entry.second.localName.toQString(), at)));
    };
    auto rebuildIndex = [&]()
    {
        index.clear();
        for (MediaList::size_type i = 0; i < m_medias.size(); ++i)
            addToIndex(m_medias[i], static_cast<int>(i));
    };
    rebuildIndex();
    for (const MediaEntry& incoming : list)
    {
        // The canonical name is tried first, against both kinds of names in the index, and the
        // local name only when that fails.
        int match = index.value(incoming.first.toQString(), -1);
        if (match < 0)
            match = index.value(incoming.second.localName.toQString(), -1);
        if (match < 0)
        {
            m_medias.append(incoming);
            // Indexing the appended paper at once lets a later entry of the same list overwrite it
            // instead of adding a duplicate.
            addToIndex(incoming, static_cast<int>(m_medias.size()) - 1);
            continue;
        }
        MediaEntry& entry = m_medias[static_cast<MediaList::size_type>(match)];
        // The names must be compared before the entry is overwritten, or the incoming paper would
        // be compared with itself.
        const bool sameNames = entry.first.compare(incoming.first) == 0 &&
                               entry.second.localName.compare(incoming.second.localName) == 0;
        const bool ownCustom = entry.second.custom;
        entry = incoming;
        entry.second.custom = ownCustom;
        // An old name may now belong to a later paper that this one had hidden in the index, so
        // removing the old keys would not be enough.
        if (!sameNames)
            rebuildIndex();
    }
}

// Does not refresh the list, so callers do that first. The index holds only until papers are
// added, removed or replaced.
int CKvPlPlotConfigImp::findCanonical(const CKvString& canonicalName) const
{
    for (MediaList::size_type i = 0; i < m_medias.size(); ++i)
        if (m_medias[i].first.equalNoCase(canonicalName))
            return static_cast<int>(i);
    return -1;
}

// --- name lookups ------------------------------------------------------------------------------

void CKvPlPlotConfigImp::getLocalMediaName(const CKvString& canonicalName, CKvString& localName) const
{
    refreshIfEmpty();
    // The result is cleared before the search, so the two arguments must be different strings. An
    // unknown name leaves it empty.
    localName.clear();
    const int index = findCanonical(canonicalName);
    if (index >= 0)
        localName = m_medias[static_cast<MediaList::size_type>(index)].second.localName;
}

void CKvPlPlotConfigImp::getCanonicalMediaName(const CKvString& localName, CKvString& canonicalName) const
{
    refreshIfEmpty();
    canonicalName.clear();
    for (const MediaEntry& entry : m_medias)
        if (entry.second.localName.equalNoCase(localName))
        {
            canonicalName = entry.first;
            return;
        }
}

int CKvPlPlotConfigImp::getMediaPaperId(const CKvString& canonicalName) const
{
    refreshIfEmpty();
    const int index = findCanonical(canonicalName);
    // 0 is returned for an unknown name, and is also the number of the first row of a built-in
    // table.
    return index < 0 ? 0 : m_medias[static_cast<MediaList::size_type>(index)].second.paperNumber;
}

void CKvPlPlotConfigImp::getCanonicalMediaNameList(std::vector<CKvString>& names) const
{
    refreshIfEmpty();
    names.clear();
    for (const MediaEntry& entry : m_medias)
        if (entry.second.show)
            names.push_back(entry.first);
}

CKvString CKvPlPlotConfigImp::firstMedia() const
{
    refreshIfEmpty();
    // Takes the first paper whatever its show flag, unlike getCanonicalMediaNameList.
    return m_medias.isEmpty() ? CKvString() : m_medias.first().first;
}

bool CKvPlPlotConfigImp::hasMedia(const OdString& canonicalName, OdString* foundName)
{
    refreshIfEmpty();
    const int index = findCanonical(CKvString(canonicalName));
    if (index < 0)
        return false;
    // Hands back the listed spelling: asking for "a4" when "A4" is listed gives "A4". Without a
    // match foundName is left as it was.
    if (foundName)
        *foundName = m_medias[static_cast<MediaList::size_type>(index)].first.toOdString();
    return true;
}

// --- sizes and margins -------------------------------------------------------------------------

void CKvPlPlotConfigImp::getMediaBounds(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                                        OdGePoint2d& size, OdDbPlotSettingsValidator2PE::Margins& margins,
                                        OdDbPlotSettings::PlotPaperUnits& units) const
{
    // For an unknown paper, size and margins come back as zeros while units keeps the caller's
    // value, so callers should set units beforehand.
    refreshIfEmpty();
    size.set(0.0, 0.0);
    margins = {0.0, 0.0, 0.0, 0.0};
    const int index = findCanonical(canonicalName);
    if (index < 0)
        return;
    MediaInfo& info = m_medias[static_cast<MediaList::size_type>(index)].second;
    // A paper not yet filled is completed by the printer when first asked for. The call gets the
    // list's own entry, which is why m_medias is mutable, and must come before the values are
    // read.
    if (!info.filled && m_device && m_device->GetInfo()->deviceType() == kKvSystemPrinter)
        static_cast<CKvSystemPrinter*>(m_device)->GetMediaBounds(rotation, info);
    size = info.size;
    margins = info.margins;
    units = static_cast<OdDbPlotSettings::PlotPaperUnits>(info.units);
}

// Returns the stored size as it is: the rotation is not used and an unfilled paper is not
// completed, which only getMediaBounds does.
void CKvPlPlotConfigImp::getMediaSize(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation,
                                      OdGePoint2d& size, OdDbPlotSettings::PlotPaperUnits& units) const
{
    refreshIfEmpty();
    size.set(0.0, 0.0);
    const int index = findCanonical(canonicalName);
    if (index < 0)
        return;
    const MediaInfo& info = m_medias[static_cast<MediaList::size_type>(index)].second;
    size = info.size;
    units = static_cast<OdDbPlotSettings::PlotPaperUnits>(info.units);
}

void CKvPlPlotConfigImp::setMediaBounds(const CKvString& canonicalName,
                                        const OdDbPlotSettingsValidator2PE::Margins& margins)
{
    refreshIfEmpty();
    const int index = findCanonical(canonicalName);
    if (index >= 0)
        m_medias[static_cast<MediaList::size_type>(index)].second.margins = margins;
}

// --- current paper -----------------------------------------------------------------------------

void CKvPlPlotConfigImp::setCurrentMediaViaCanonicalName(const CKvString& canonicalName)
{
    // The loop does not stop at a match, so with duplicate names the last one sets the current
    // paper. Without a match the current paper stays.
    for (MediaList::size_type i = 0; i < m_medias.size(); ++i)
    {
        if (m_medias.getAt(i).first.compare(canonicalName) != 0)
            continue;
        MediaInfo& info = m_medias[i].second;
        // Choosing a hidden paper makes it visible, so that it also appears in
        // getCanonicalMediaNameList.
        info.show = true;
        m_currentMedia = info.localName;
    }
}

// --- adding and removing papers ----------------------------------------------------------------

bool CKvPlPlotConfigImp::addMedia(OdString& canonicalName, const OdGePoint2d& size,
                                  const OdDbPlotSettingsValidator2PE::Margins& margins,
                                  OdDbPlotSettings::PlotPaperUnits units)
{
    refreshIfEmpty();
    CKvString localName;
    // The name must be settled before the duplicate check, since an empty one is only made up
    // here.
    const CKvString name = nameNewPaper(m_medias, canonicalName, size, units, localName);
    if (findCanonical(name) >= 0)
        return false;
    m_medias.append(newCustomPaper(name, localName, size, margins, units));
    return true;
}

bool CKvPlPlotConfigImp::removeMedia(const OdString& canonicalName)
{
    refreshIfEmpty();
    const int index = findCanonical(CKvString(canonicalName));
    if (index < 0)
        return false;
    // Later papers move down by one. Removing the last one left empties the list, so the next
    // query refreshes it for a system printer.
    m_medias.removeAt(static_cast<MediaList::size_type>(index));
    return true;
}
