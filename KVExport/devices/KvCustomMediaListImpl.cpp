/*
 * Gives list, add, remove and look-up access to the papers of a plot configuration. It stores no
 * papers itself: each operation works directly on the owner's media list, so changes show up in
 * the configuration at once. Adding first settles the names with nameNewPaper, then builds the
 * entry with newCustomPaper.
 */
#include "KvCustomMediaListImpl.h"

#include "KvPlPlotConfigImp.h"

#include <algorithm>

// The owner is kept as a plain pointer and not deleted here, so it must outlive this object.
CKvCustomMediaListImpl::CKvCustomMediaListImpl(CKvPlPlotConfigImp* owner) : m_owner(owner)
{
}

CKvCustomMediaListImpl::~CKvCustomMediaListImpl() = default;

MediaList& CKvCustomMediaListImpl::GetList()
{
    return m_owner->GetMedias();
}

const MediaList& CKvCustomMediaListImpl::GetList() const
{
    // The cast selects the const overload of GetMedias, since the member pointer itself is to a
    // non-const object.
    return static_cast<const CKvPlPlotConfigImp*>(m_owner)->GetMedias();
}

OdResult CKvCustomMediaListImpl::GetCustomMediaList(OdArray<OdString>& names) const
{
    const MediaList& list = GetList();
    names.clear();
    names.reserve(list.size());
    for (const MediaEntry& entry : list)
        names.append(entry.first.toOdString());
    return eOk;
}

CKvString CKvCustomMediaListImpl::nameNewPaper(const MediaList& list, OdString& name, const OdGePoint2d& size,
                                               int units, CKvString& localName)
{
    // A given name is taken as it is, without a check against the list; AddCustomMedia does that
    // itself.
    if (!name.isEmpty())
    {
        localName = CKvString(name);
        return localName;
    }
    const QString unitWord = units == OdDbPlotSettings::kInches ? QStringLiteral("Inches") : QStringLiteral("MM");
    // Two decimals are fixed: 210 by 297 in millimetres gives "(210.00_x_297.00)_MM". Every unit
    // other than inches is written as MM.
    const QString sizeText =
        QStringLiteral("(%1_x_%2)_%3").arg(size.x, 0, 'f', 2).arg(size.y, 0, 'f', 2).arg(unitWord);
    // Ends because the list is finite. If "User_1_(210.00_x_297.00)_MM" is taken, in whatever
    // case, number 2 is tried; a gap left by a removed paper is used again.
    for (int number = 1;; ++number)
    {
        const CKvString made(QStringLiteral("User_%1_").arg(number) + sizeText);
        const bool taken = std::any_of(list.begin(), list.end(),
                                       [&made](const MediaEntry& entry) { return entry.first.equalNoCase(made); });
        if (taken)
            continue;
        localName = made;
        localName.replace(L"_", L" ");
        name = made.toOdString();
        return made;
    }
}

MediaEntry CKvCustomMediaListImpl::newCustomPaper(const CKvString& canonicalName, const CKvString& localName,
                                                  const OdGePoint2d& size,
                                                  const OdDbPlotSettingsValidator2PE::Margins& margins, int units)
{
    MediaInfo info;
    info.localName = localName;
    info.size = size;
    info.margins = margins;
    info.units = units;
    info.filled = true;
    info.paperNumber = -1;
    info.custom = true;
    info.show = true;
    return MediaEntry(canonicalName, info);
}

OdResult CKvCustomMediaListImpl::AddCustomMedia(OdString& name, const OdGePoint2d& size,
                                                const OdDbPlotSettingsValidator2PE::Margins& margins,
                                                OdDbPlotSettings::PlotPaperUnits units)
{
    MediaList& list = GetList();
    CKvString localName;
    const CKvString canonical = nameNewPaper(list, name, size, units, localName);
    // Only a given name can match here, as a made one was just found to be free. The existing
    // paper keeps its size and margins even when the request asks for others, and the caller still
    // gets eOk.
    for (const MediaEntry& entry : list)
        if (entry.first.compare(canonical) == 0)
            return eOk;
    list.append(newCustomPaper(canonical, localName, size, margins, units));
    return eOk;
}

OdResult CKvCustomMediaListImpl::RemoveCustomMedia(const OdString& name)
{
    MediaList& list = GetList();
    const CKvString canonical(name);
    for (MediaList::size_type i = 0; i < list.size(); ++i)
    {
        if (list.getAt(i).first.compare(canonical) != 0)
            continue;
        // The first entry with the name decides, and only entries flagged as custom may go.
        if (!list.getAt(i).second.custom)
            return eNotApplicable;
        // Returning straight after the removal matters, because the later entries have moved and
        // the index no longer fits.
        list.removeAt(i);
        return eOk;
    }
    return eKeyNotFound;
}

MediaInfo* CKvCustomMediaListImpl::GetCustomMedia(const OdString& name)
{
    MediaList& list = GetList();
    const CKvString canonical(name);
    // Unlike RemoveCustomMedia, this does not test the custom flag, so a paper of the device's own
    // table is returned too, and writing through the pointer changes the owner's list.
    for (MediaList::size_type i = 0; i < list.size(); ++i)
        if (list.getAt(i).first.compare(canonical) == 0)
            return &list[i].second;
    return nullptr;
}
