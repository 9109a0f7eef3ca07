/*
 * Keeps one result-buffer chain, run through copyChain whenever it is set, read or copied from
 * another record, so the stored chain itself is not handed out; an absent chain stays null.
 */
#include "DbXrecord.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbXrecord, OdDbObject, RXIMPL_CONSTR)

OdResBufPtr OdDbXrecord::rbChain() const {
  assertReadEnabled();
  return m_pChain.isNull() ? OdResBufPtr() : m_pChain->copyChain();
}

void OdDbXrecord::setFromRbChain(const OdResBuf* pRb) {
  assertWriteEnabled();
  m_pChain = pRb ? pRb->copyChain() : OdResBufPtr();
}

void OdDbXrecord::copyFrom(const OdRxObject* pSource) {
  OdDbObject::copyFrom(pSource);
  OdDbXrecordPtr pSrc = OdDbXrecord::cast(pSource);
  if (!pSrc.isNull() && pSrc.get() != this)
    m_pChain = pSrc->m_pChain.isNull() ? OdResBufPtr() : pSrc->m_pChain->copyChain();
}
