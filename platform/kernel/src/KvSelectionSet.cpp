/*
 * Keeps object ids in the order they were added, duplicates included. An index past the end
 * answers a default-constructed id, so callers need no range check first.
 */
#include "KvSelectionSet.h"

#include <utility>

CKvSelectionSet::CKvSelectionSet(std::vector<OdDbObjectId> ids) : m_ids(std::move(ids)) {}

CKvSelectionSet::~CKvSelectionSet() = default;

OdUInt32 CKvSelectionSet::numEntities() const
{
    return static_cast<OdUInt32>(m_ids.size());
}

OdDbObjectId CKvSelectionSet::objectIdAt(OdUInt32 index) const
{
    return index < m_ids.size() ? m_ids[index] : OdDbObjectId();
}

void CKvSelectionSet::append(const OdDbObjectId& id)
{
    m_ids.push_back(id);
}

void CKvSelectionSet::clear()
{
    m_ids.clear();
}
