/*
 * Maps an object id to its id pair: assoc replaces a pair with the same key, and compute
 * overwrites the caller's pair when the key is found and leaves it alone otherwise.
 */
#include "DbIdMapping.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbIdMapping, OdRxObject, RXIMPL_CONSTR)

void OdDbIdMapping::assoc(const OdDbIdPair& idPair) { m_pairs[idPair.key()] = idPair; }

bool OdDbIdMapping::compute(OdDbIdPair& idPair) const {
  const auto it = m_pairs.find(idPair.key());
  if (it == m_pairs.end())
    return false;
  idPair = it->second;
  return true;
}

bool OdDbIdMapping::del(const OdDbObjectId& key) { return m_pairs.erase(key) != 0; }
