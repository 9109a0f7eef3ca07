/*
 * Implements the profile as a tree of groups whose values and subgroups keep insertion order. A
 * key is split at slashes; for values the last part is the value's name and the parts before it
 * are the groups. Public methods take m_mutex and then use the private helpers, which expect it to
 * be held already. Changes made by setValue, clearGroup and clear rewrite the whole JSON file if
 * one is set, while setFile and reload replace the tree with the file's content.
 */
#include "KvStandInProfile.h"

#include "OdTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

namespace KvStandIn
{
namespace
{
using Lock = std::lock_guard<std::mutex>;

QStringList partsOf(const CKvString& key)
{
    // Empty parts are dropped, so "/A//B/" and "A/B" name the same place.
    return key.toQString().split('/', Qt::SkipEmptyParts);
}

// A linear, case-sensitive search. The template serves both values and groups, const or not, and
// the first of several equal names wins.
template <typename Entries> auto findEntry(Entries& entries, const QString& name)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == name)
            return it;
    return entries.end();
}

// Walks down the path and creates the groups that are missing, unlike findGroup, which gives up at
// the first gap. An empty path gives the root.
Profile::Group& groupFor(Profile::Group& root, const QStringList& path)
{
    Profile::Group* group = &root;
    for (const QString& name : path)
    {
        auto found = findEntry(group->groups, name);
        if (found == group->groups.end())
        {
            group->groups.emplace_back(name, std::make_unique<Profile::Group>());
            found = group->groups.end() - 1;
        }
        // Groups are held by unique_ptr, so their addresses stay the same when the vector around
        // them grows.
        group = found->second.get();
    }
    return *group;
}

// Arrays rather than objects keyed by name are written, because QJsonObject sorts its keys and the
// insertion order would be lost.
QJsonObject toJson(const Profile::Group& group)
{
    QJsonArray values;
    for (const auto& entry : group.values)
    {
        const Profile::Value& value = entry.second;
        QJsonObject item{{"name", entry.first}, {"kind", value.kind}};
        if (value.kind == CKvProfile::kRtString)
            item.insert("value", value.text);
        else if (value.kind == CKvProfile::kRtReal)
            item.insert("value", value.real);
        else
            item.insert("value", value.integer);
        values.append(item);
    }
    QJsonArray groups;
    for (const auto& entry : group.groups)
    {
        QJsonObject item = toJson(*entry.second);
        item.insert("name", entry.first);
        groups.append(item);
    }
    return QJsonObject{{"values", values}, {"groups", groups}};
}

void fromJson(const QJsonObject& object, Profile::Group& group, int depth)
{
    // Bounds the recursion for deeply nested files. The root is depth 0, so contents down to depth
    // 64 are read; a group one level deeper is still added, but empty.
    if (depth > 64)
        return;
    for (const QJsonValue& item : object.value("values").toArray())
    {
        const QJsonObject entry = item.toObject();
        Profile::Value value;
        value.kind = entry.value("kind").toInt();
        if (value.kind == CKvProfile::kRtString)
            value.text = entry.value("value").toString();
        else if (value.kind == CKvProfile::kRtReal)
            value.real = entry.value("value").toDouble();
        else if (value.kind == CKvProfile::kRtLong)
            value.integer = entry.value("value").toInt();
        else
            continue;
        group.values.emplace_back(entry.value("name").toString(), value);
    }
    for (const QJsonValue& item : object.value("groups").toArray())
    {
        const QJsonObject entry = item.toObject();
        auto child = std::make_unique<Profile::Group>();
        fromJson(entry, *child, depth + 1);
        group.groups.emplace_back(entry.value("name").toString(), std::move(child));
    }
}

// Converts the stored value to the type asked for: a real 2.9 read as an integer gives 2, and text
// that is not a number gives 0. A missing value gives 0 or an empty text in a buffer of that type,
// so only an unknown selector yields a null pointer.
OdResBufPtr answer(const Profile::Value* value, int selector)
{
    switch (selector)
    {
    case CKvProfile::kSelectInteger:
    {
        OdInt32 number = 0;
        if (value && value->kind == CKvProfile::kRtLong)
            number = value->integer;
        else if (value && value->kind == CKvProfile::kRtReal)
            number = static_cast<OdInt32>(value->real);
        else if (value)
            number = value->text.toInt();
        return OdResBuf::newRb(CKvProfile::kRtLong, number);
    }
    case CKvProfile::kSelectReal:
    {
        double number = 0.0;
        if (value && value->kind == CKvProfile::kRtReal)
            number = value->real;
        else if (value && value->kind == CKvProfile::kRtLong)
            number = value->integer;
        else if (value)
            number = value->text.toDouble();
        return OdResBuf::newRb(CKvProfile::kRtReal, number);
    }
    case CKvProfile::kSelectString:
    {
        QString text;
        if (value && value->kind == CKvProfile::kRtString)
            text = value->text;
        else if (value && value->kind == CKvProfile::kRtReal)
            text = QString::number(value->real, 'g', 17);
        else if (value)
            text = QString::number(value->integer);
        return OdResBuf::newRb(CKvProfile::kRtString, CKvString(text).toOdString());
    }
    }
    return OdResBufPtr();
}
} // namespace

Profile::Profile() : m_root(std::make_unique<Group>()) {}

Profile::~Profile() = default;

const Profile::Group* Profile::findGroup(const QStringList& path) const
{
    const Group* group = m_root.get();
    for (const QString& name : path)
    {
        const auto found = findEntry(group->groups, name);
        if (found == group->groups.end())
            return nullptr;
        group = found->second.get();
    }
    return group;
}

bool Profile::hasGroup(const CKvString& groupKey) const
{
    Lock lock(m_mutex);
    const QStringList path = partsOf(groupKey);
    // An empty key does not count as a group here, although findGroup would answer the root for
    // it. A group with neither values nor subgroups is reported as absent.
    const Group* group = path.isEmpty() ? nullptr : findGroup(path);
    return group && (!group->values.empty() || !group->groups.empty());
}

std::vector<CKvString> Profile::subGroups(const CKvString& groupKey) const
{
    Lock lock(m_mutex);
    std::vector<CKvString> names;
    // An empty key lists the top-level groups.
    if (const Group* group = findGroup(partsOf(groupKey)))
        for (const auto& entry : group->groups)
            names.emplace_back(entry.first);
    return names;
}

// The caller must hold m_mutex for as long as it uses the result, which points into the tree and
// dangles once the value's vector grows or its group is erased.
const Profile::Value* Profile::findValue(const CKvString& key) const
{
    QStringList path = partsOf(key);
    if (path.isEmpty())
        return nullptr;
    const QString name = path.takeLast();
    const Group* group = findGroup(path);
    if (!group)
        return nullptr;
    const auto found = findEntry(group->values, name);
    return found != group->values.end() ? &found->second : nullptr;
}

OdResBufPtr Profile::getValue(const CKvString& key, int selector) const
{
    Lock lock(m_mutex);
    return answer(findValue(key), selector);
}

int Profile::storedKind(const CKvString& key) const
{
    Lock lock(m_mutex);
    const Value* value = findValue(key);
    return value ? value->kind : 0;
}

bool Profile::setValue(const CKvString& key, const OdResBuf* buffer)
{
    if (!buffer)
        return false;
    // Kind and key are checked before the tree is touched, so a rejected call creates no groups
    // and writes no file.
    Value value;
    value.kind = buffer->restype();
    switch (value.kind)
    {
    case kRtLong:
        value.integer = buffer->getInt32();
        break;
    case kRtReal:
        value.real = buffer->getDouble();
        break;
    case kRtString:
        value.text = CKvString(buffer->getString()).toQString();
        break;
    default:
        return false;
    }
    QStringList path = partsOf(key);
    if (path.isEmpty())
        return false;
    const QString name = path.takeLast();
    Lock lock(m_mutex);
    // Setting "A/B/C" creates groups A and B if needed and stores C in B. An existing value keeps
    // its position but takes the new kind along with the new content.
    Group& group = groupFor(*m_root, path);
    auto found = findEntry(group.values, name);
    if (found == group.values.end())
        group.values.emplace_back(name, value);
    else
        found->second = value;
    writeFile();
    return true;
}

void Profile::clearGroup(const CKvString& groupKey)
{
    // The journal entry is made even when the key is empty or the group does not exist.
    OdTestSupport::noteInJournal("clearProfileGroup " + groupKey.toUtf8());
    QStringList path = partsOf(groupKey);
    if (path.isEmpty())
        return;
    const QString name = path.takeLast();
    Lock lock(m_mutex);
    Group* parent = const_cast<Group*>(findGroup(path));
    if (!parent)
        return;
    const auto found = findEntry(parent->groups, name);
    if (found == parent->groups.end())
        return;
    // Erasing the entry destroys the whole subtree beneath it.
    parent->groups.erase(found);
    writeFile();
}

void Profile::reset()
{
    Lock lock(m_mutex);
    m_root = std::make_unique<Group>();
    // Dropping the file name without writing leaves the file on disk as it was, whereas clear()
    // keeps the name and overwrites the file with an empty tree.
    m_file.clear();
}

void Profile::clear()
{
    Lock lock(m_mutex);
    m_root = std::make_unique<Group>();
    writeFile();
}

void Profile::setFile(const QString& path)
{
    Lock lock(m_mutex);
    m_file = path;
    readFile();
}

void Profile::reload()
{
    Lock lock(m_mutex);
    readFile();
}

void Profile::readFile()
{
    // The old tree goes first, so a missing, unreadable or malformed file leaves an empty profile
    // instead of stale values.
    m_root = std::make_unique<Group>();
    if (m_file.isEmpty())
        return;
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (document.isObject())
        fromJson(document.object(), *m_root, 0);
}

void Profile::writeFile() const
{
    if (m_file.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit, so an interrupted
    // write does not leave a half-written profile behind.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(toJson(*m_root)).toJson());
    file.commit();
}

Profile& profile()
{
    static Profile* instance = new Profile;
    return *instance;
}
} // namespace KvStandIn
