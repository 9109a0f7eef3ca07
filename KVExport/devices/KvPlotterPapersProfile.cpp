// A device's papers in the host profile. The group "plotters/<device name>/papers" holds
// "count" (the length of the media list when it was saved) and one sub-group per saved
// paper, named "<paper number>_<canonical name>", with its size, units, margins (x_min,
// y_min, x_max, y_max in media-list order), canonical name and custom flag. Names that come
// from devices and papers are escaped as parts of the profile's keys; the canonical name is
// read back from its own value.
#include "KvPlotterBase.h"

#include "KvPlPlotConfigImp.h"

#include "KvProfile.h"
#include "KvSystemServices.h"

#include <QCoreApplication>

namespace
{
// Answers null both when the host has no services and when the services have no profile;
// SavePlotter and LoadPlotter then return false before they touch the media list.
CKvProfile* hostProfile()
{
    CKvSystemServices* services = GetKvSystemServices();
    return services ? services->profile() : nullptr;
}

CKvString keyOf(const CKvString& group, const char* name)
{
    return group + CKvString(L"/") + CKvString(name);
}

// The temporary smart pointer keeps the new buffer alive until setValue returns, so passing the
// raw pointer from get() is enough here and in the two writers below.
void writeInteger(CKvProfile& profile, const CKvString& key, OdInt32 value)
{
    profile.setValue(key, OdResBuf::newRb(CKvProfile::kRtLong, value).get());
}

void writeReal(CKvProfile& profile, const CKvString& key, double value)
{
    profile.setValue(key, OdResBuf::newRb(CKvProfile::kRtReal, value).get());
}

void writeString(CKvProfile& profile, const CKvString& key, const CKvString& value)
{
    profile.setValue(key, OdResBuf::newRb(CKvProfile::kRtString, value.toOdString()).get());
}

// A missing value reads as 0, and in the readers below as 0.0 or an empty string. A paper with a
// lost key therefore still loads, for example with width 0.0, or as not custom when "custom" is
// absent.
OdInt32 readInteger(const CKvProfile& profile, const CKvString& key)
{
    OdResBufPtr value = profile.getValue(key, CKvProfile::kSelectInteger);
    return value.isNull() ? 0 : value->getInt32();
}

double readReal(const CKvProfile& profile, const CKvString& key)
{
    OdResBufPtr value = profile.getValue(key, CKvProfile::kSelectReal);
    return value.isNull() ? 0.0 : value->getDouble();
}

CKvString readString(const CKvProfile& profile, const CKvString& key)
{
    OdResBufPtr value = profile.getValue(key, CKvProfile::kSelectString);
    return value.isNull() ? CKvString() : CKvString(value->getString());
}
} // namespace

CKvString CKvPlotterBase::profileGroupKey() const
{
    return CKvString(L"plotters/") + CKvProfile::escapeName(m_info.deviceName()) + CKvString(L"/papers");
}

// Rewrites the whole papers group from the current media list. False means only that there was no
// profile; the results of the single writes are not looked at.
bool CKvPlotterBase::SavePlotter()
{
    CKvProfile* profile = hostProfile();
    if (!profile)
        return false;
    const CKvString groupKey = profileGroupKey();
    // Clearing comes first because papers are stored under their own names: a paper that has left
    // the media list would otherwise keep its old sub-group and come back on the next load.
    profile->clearGroup(groupKey);

    const MediaList& medias = GetPlotConfigImp()->GetMedias();
    // Counts the whole list, including entries skipped below, so it can exceed the number of
    // sub-groups: five medias with two unfilled give a count of 5 and at most three papers.
    writeInteger(*profile, keyOf(groupKey, "count"), static_cast<OdInt32>(medias.size()));
    for (const MediaEntry& entry : medias)
    {
        const MediaInfo& info = entry.second;
        if (!info.filled)
            continue;
        // Custom papers are kept only for devices of type kKvFileDevice; for other types they are
        // dropped from the profile on each save.
        if (m_info.deviceType() != kKvFileDevice && info.custom)
            continue;
        // Paper number 9 with the name "A4" gives "9_A4". The number goes in first because it can
        // bring no "%" marker of its own into the pattern before the name replaces %2.
        const CKvString paper = groupKey + CKvString(L"/") +
                                CKvString(QStringLiteral("%1_%2")
                                              .arg(info.paperNumber)
                                              .arg(CKvProfile::escapeName(entry.first).toQString()));
        writeReal(*profile, keyOf(paper, "width"), info.size.x);
        writeReal(*profile, keyOf(paper, "height"), info.size.y);
        writeInteger(*profile, keyOf(paper, "units"), info.units);
        writeReal(*profile, keyOf(paper, "x_min"), info.margins.left);
        writeReal(*profile, keyOf(paper, "y_min"), info.margins.bottom);
        writeReal(*profile, keyOf(paper, "x_max"), info.margins.right);
        writeReal(*profile, keyOf(paper, "y_max"), info.margins.top);
        writeString(*profile, keyOf(paper, "canonical_name"), entry.first);
        writeInteger(*profile, keyOf(paper, "custom"), info.custom ? 1 : 0);
    }
    return true;
}

// Reads the saved papers into a list of their own, then merges that into the configuration's media
// list. With no saved group the merge changes nothing and the result is still true.
bool CKvPlotterBase::LoadPlotter()
{
    CKvProfile* profile = hostProfile();
    if (!profile)
        return false;
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    const CKvString groupKey = profileGroupKey();

    MediaList stored;
    if (profile->hasGroup(CKvString(L"plotters/") + CKvProfile::escapeName(m_info.deviceName())))
    {
        // The count only sizes the reservation, with a negative value taken as 0; the papers
        // themselves come from the sub-groups found, so a count that differs from their number
        // does no harm.
        const OdInt32 count = readInteger(*profile, keyOf(groupKey, "count"));
        stored.reserve(static_cast<MediaList::size_type>(count > 0 ? count : 0));
        int number = 0;
        for (const CKvString& name : profile->subGroups(groupKey))
        {
            ++number;
            const CKvString paper = groupKey + CKvString(L"/") + name;
            const CKvString canonical = readString(*profile, keyOf(paper, "canonical_name"));
            MediaInfo info;
            info.size.set(readReal(*profile, keyOf(paper, "width")),
                          readReal(*profile, keyOf(paper, "height")));
            info.units = readInteger(*profile, keyOf(paper, "units"));
            info.margins = {
                readReal(*profile, keyOf(paper, "x_min")), readReal(*profile, keyOf(paper, "y_min")),
                readReal(*profile, keyOf(paper, "x_max")), readReal(*profile, keyOf(paper, "y_max"))};
            // When the configuration gives no local name, translate() is asked; it returns the
            // canonical name itself if no translation is installed.
            config->getLocalMediaName(canonical, info.localName);
            if (info.localName.isEmpty())
                info.localName = QCoreApplication::translate("CKvPlotterBase", canonical.toUtf8().c_str());
            // SavePlotter skips entries that are not filled, so a loaded paper needs this flag to
            // be written again.
            info.filled = true;
            info.custom = readInteger(*profile, keyOf(paper, "custom")) != 0;
            info.show = true;
            // The number is the paper's position among the sub-groups, not the one in its stored
            // name. Custom papers use up a position but get -1: with a custom paper second of
            // three, the numbers are 1, -1 and 3.
            info.paperNumber = info.custom ? -1 : number;
            if (info.custom && info.localName.isEmpty())
                info.localName = canonical;
            stored.append(MediaEntry(canonical, info));
        }
    }

    // The merge works on a local list, and the configuration takes it over only through SetMedias
    // at the end.
    MediaList merged = config->GetMedias();
    for (const MediaEntry& entry : stored)
    {
        bool found = false;
        for (MediaList::size_type i = 0; i < merged.size() && !found; ++i)
        {
            if (!merged.getAt(i).first.equalNoCase(entry.first))
                continue;
            // For a paper the configuration already lists, matched without regard to case, only
            // the margins come from the profile; its size, units, names and flags stay as the
            // configuration has them.
            merged[i].second.margins = entry.second.margins;
            found = true;
        }
        // An appended paper takes part in the search for later ones, so a second stored entry of
        // the same name replaces its margins instead of adding a double.
        if (!found)
            merged.append(entry);
    }
    config->SetMedias(merged);
    return true;
}
