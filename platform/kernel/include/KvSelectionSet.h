#pragma once

#include <vector>

#include "DbObjectId.h"

// A set of objects the user picked, in the order they were picked.
class CKvSelectionSet
{
public:
    CKvSelectionSet() = default;
    explicit CKvSelectionSet(std::vector<OdDbObjectId> ids);
    virtual ~CKvSelectionSet();

    virtual OdUInt32 numEntities() const;
    // The id at that index; null beyond the end.
    virtual OdDbObjectId objectIdAt(OdUInt32 index) const;
    void append(const OdDbObjectId& id);
    void clear();

private:
    std::vector<OdDbObjectId> m_ids;
};
