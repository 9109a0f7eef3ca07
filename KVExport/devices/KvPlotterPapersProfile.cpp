// A device's papers in the host profile. The group "plotters/<device name>/papers" holds
// "count" (the length of the media list when it was saved) and one sub-group per saved
// paper, named "<paper number>_<canonical name>", with its size, units, margins (x_min,
// y_min, x_max, y_max in media-list order), canonical name and custom flag. Names become
// part of a key with "%", "/" and "\\" percent-encoded, so that a name never adds a level to
// the profile's groups; a name without them is used as it is.
#include "KvPlotterBase.h"

#include "KvPlPlotConfigImp.h"

#include "KvSystemServices.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace
{
QString profileKeyPart(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
    {
        if (c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}
} // namespace

CKvString CKvPlotterBase::profileGroupKey() const
{
    return QStringLiteral("plotters/%1/papers").arg(profileKeyPart(m_info.deviceName().toQString()));
}

bool CKvPlotterBase::SavePlotter()
{
    CKvSystemServices* profile = GetKvSystemServices();
    if (!profile)
        return false;
    const CKvString groupKey = profileGroupKey();
    profile->removeProfileValue(groupKey);

    const MediaList& medias = GetPlotConfigImp()->GetMedias();
    QVariantMap group;
    group.insert(QStringLiteral("count"), static_cast<int>(medias.size()));
    for (const MediaEntry& entry : medias)
    {
        const MediaInfo& info = entry.second;
        if (!info.filled)
            continue;
        if (m_info.deviceType() != kKvFileDevice && info.custom)
            continue;
        QVariantMap paper;
        paper.insert(QStringLiteral("width"), info.size.x);
        paper.insert(QStringLiteral("height"), info.size.y);
        paper.insert(QStringLiteral("units"), info.units);
        paper.insert(QStringLiteral("x_min"), info.margins.left);
        paper.insert(QStringLiteral("y_min"), info.margins.bottom);
        paper.insert(QStringLiteral("x_max"), info.margins.right);
        paper.insert(QStringLiteral("y_max"), info.margins.top);
        paper.insert(QStringLiteral("canonical_name"), entry.first.toQString());
        paper.insert(QStringLiteral("custom"), info.custom ? 1 : 0);
        group.insert(
            QStringLiteral("%1_%2").arg(info.paperNumber).arg(profileKeyPart(entry.first.toQString())),
            paper);
    }
    profile->setProfileValue(groupKey, group);
    return true;
}

bool CKvPlotterBase::LoadPlotter()
{
    CKvSystemServices* profile = GetKvSystemServices();
    if (!profile)
        return false;
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    const CKvString groupKey = profileGroupKey();

    MediaList stored;
    if (profile->hasProfileValue(groupKey))
    {
        const QVariantMap group = profile->profileValue(groupKey).toMap();
        stored.reserve(static_cast<MediaList::size_type>(group.value(QStringLiteral("count")).toInt()));
        int number = 0;
        for (auto it = group.constBegin(); it != group.constEnd(); ++it)
        {
            if (it.key() == QLatin1String("count"))
                continue;
            ++number;
            const QVariantMap paper = it.value().toMap();
            const CKvString canonical(paper.value(QStringLiteral("canonical_name")).toString());
            MediaInfo info;
            info.size.set(paper.value(QStringLiteral("width")).toDouble(),
                          paper.value(QStringLiteral("height")).toDouble());
            info.units = paper.value(QStringLiteral("units")).toInt();
            info.margins = {paper.value(QStringLiteral("x_min")).toDouble(),
                            paper.value(QStringLiteral("y_min")).toDouble(),
                            paper.value(QStringLiteral("x_max")).toDouble(),
                            paper.value(QStringLiteral("y_max")).toDouble()};
            config->getLocalMediaName(canonical, info.localName);
            if (info.localName.isEmpty())
                info.localName = QCoreApplication::translate("CKvPlotterBase", canonical.toUtf8().c_str());
            info.filled = true;
            info.custom = paper.value(QStringLiteral("custom")).toInt() != 0;
            info.show = true;
            info.paperNumber = info.custom ? -1 : number;
            if (info.custom && info.localName.isEmpty())
                info.localName = canonical;
            stored.append(MediaEntry(canonical, info));
        }
    }

    MediaList merged = config->GetMedias();
    for (const MediaEntry& entry : stored)
    {
        bool found = false;
        for (MediaList::size_type i = 0; i < merged.size() && !found; ++i)
        {
            if (!merged.getAt(i).first.equalNoCase(entry.first))
                continue;
            merged[i].second.margins = entry.second.margins;
            found = true;
        }
        if (!found)
            merged.append(entry);
    }
    config->SetMedias(merged);
    return true;
}
