// OdDbObjectIterator: walks the entities of a block table record or the attributes of a
// block reference, in order. It keeps the owner alive and works on the owner's list as it
// was when the iterator was made (appending afterwards does not disturb it).
#ifndef DB_OBJECT_ITERATOR_H
#define DB_OBJECT_ITERATOR_H

#include "DbEntity.h"

class OdDbObjectIterator : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(OdDbObjectIterator);

    void start(bool atBeginning = true, bool skipErased = true);
    bool done() const { return m_index < 0 || m_index >= static_cast<int>(m_ids.size()); }
    void step(bool forward = true, bool skipErased = true);
    OdDbObjectId objectId() const;
    // The current entity opened (as OdDbObjectId::openObject does); null when done.
    OdDbEntityPtr entity(OdDb::OpenMode openMode = OdDb::kForRead, bool openErasedEntity = false) const;

    // Internal: set up by the owner.
    void init(const OdDbObject* pOwner, const OdDbObjectIdArray& ids, bool atBeginning, bool skipErased);

protected:
    OdDbObjectIterator() = default;

private:
    void skip(bool forward, bool skipErased);
    OdDbObjectPtr m_pOwner;
    OdDbObjectIdArray m_ids;
    int m_index = 0;
};
typedef OdSmartPtr<OdDbObjectIterator> OdDbObjectIteratorPtr;

#endif
