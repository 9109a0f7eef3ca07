/*
 * Walks an owner's list of ids in either direction, passing over ids that lead to no object and,
 * on request, erased ones. init() comes first; start() and step() move the index and let skip()
 * settle it on a usable entry, which objectId() and entity() then read.
 */
#include "DbObjectIterator.h"

#include "DbInternals.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbObjectIterator, OdRxObject, RXIMPL_CONSTR)

void OdDbObjectIterator::init(const OdDbObject* pOwner, const OdDbObjectIdArray& ids, bool atBeginning,
                              bool skipErased)
{
    m_pOwner = pOwner;
    m_ids = ids; // shares the owner's buffer until the owner changes its list
    start(atBeginning, skipErased);
}

void OdDbObjectIterator::start(bool atBeginning, bool skipErased)
{
    m_index = atBeginning ? 0 : static_cast<int>(m_ids.size()) - 1;
    skip(atBeginning, skipErased);
}

void OdDbObjectIterator::step(bool forward, bool skipErased)
{
    if (done())
        return;
    m_index += forward ? 1 : -1;
    skip(forward, skipErased);
}

void OdDbObjectIterator::skip(bool forward, bool skipErased)
{
    const OdDbObjectIdArray& ids = m_ids;
    while (!done())
    {
        const OdDbObjectId& id = ids[static_cast<unsigned int>(m_index)];
        if (id.isValid() && !(skipErased && id.isErased()))
            break;
        // Moves on in the direction of travel: going forward from 0 with entry 1 erased, the index
        // passes 1 and stops at 2, or runs off the list if nothing usable is left.
        m_index += forward ? 1 : -1;
    }
}

OdDbObjectId OdDbObjectIterator::objectId() const
{
    const OdDbObjectIdArray& ids = m_ids;
    return done() ? OdDbObjectId() : ids[static_cast<unsigned int>(m_index)];
}

OdDbEntityPtr OdDbObjectIterator::entity(OdDb::OpenMode openMode, bool openErasedEntity) const
{
    if (done())
        return OdDbEntityPtr();
    const OdDbObjectIdArray& ids = m_ids;
    OdDbObjectPtr pObj = ids[static_cast<unsigned int>(m_index)].openObject(openMode, openErasedEntity);
    // Block records and block references hold nothing but entities.
    return OdDbEntityPtr(static_cast<OdDbEntity*>(pObj.detach()), kOdRxObjAttach);
}
