#pragma once

// The stand-in host's profile: an ordered tree of groups and typed values in memory, kept in
// a file when a test names one (written after every change, read again by reload, as the
// next run of the host reads it).

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QString>

#include "KvProfile.h"

namespace KvStandIn
{
class Profile : public CKvProfile
{
public:
    Profile();
    ~Profile() override;

    bool hasGroup(const CKvString& groupKey) const override;
    std::vector<CKvString> subGroups(const CKvString& groupKey) const override;
    OdResBufPtr getValue(const CKvString& key, int selector) const override;
    bool setValue(const CKvString& key, const OdResBuf* value) override;
    void clearGroup(const CKvString& groupKey) override;

    // The kind that the value of the key was stored with; 0 when there is none.
    int storedKind(const CKvString& key) const;
    // Empty, kept in memory only.
    void reset();
    void clear();
    // Keeps the profile in the file: reads it now (empty when it is missing or unreadable).
    void setFile(const QString& path);
    // Forgets what is in memory and reads the file again.
    void reload();

    struct Value
    {
        int kind = 0; // 5001, 5005 or 5010
        OdInt32 integer = 0;
        double real = 0.0;
        QString text;
    };
    struct Group
    {
        std::vector<std::pair<QString, Value>> values;
        std::vector<std::pair<QString, std::unique_ptr<Group>>> groups;
    };

private:
    const Group* findGroup(const QStringList& path) const;
    const Value* findValue(const CKvString& key) const;
    void writeFile() const;
    void readFile();

    mutable std::mutex m_mutex;
    std::unique_ptr<Group> m_root;
    QString m_file;
};

// The host's profile, made on first use and never destroyed.
Profile& profile();
} // namespace KvStandIn
