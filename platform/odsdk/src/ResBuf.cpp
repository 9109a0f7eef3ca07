/*
 * Implements one link of a chain of typed values. The type number decides, through kindOf, which
 * value field counts: getters and isEqualTo consult it, while setters write their field unchecked.
 * Links are joined by the reference-counted m_pNext, which the chain methods walk or rewire and
 * which copying and comparing a single link leave out.
 */
#include "ResBuf.h"

ODRX_CONS_DEFINE_MEMBERS(OdResBuf, OdRxObject, RXIMPL_CONSTR)

OdResBuf::Kind OdResBuf::kindOf(int t) {
  // The ranges don't overlap, so the order of the tests is free: 40 is a double, 70 a 16-bit
  // integer, 10 a point. A number in none of them, such as 5000, is kNone.
  if (t == 1000 || t == 1001 || (t >= 1002 && t <= 1004) || (t >= 0 && t <= 9) || (t >= 100 && t <= 109) ||
      (t >= 300 && t <= 369) || t == 5005)
    return kString;
  if (t == 1070 || (t >= 60 && t <= 79) || (t >= 170 && t <= 179) || (t >= 270 && t <= 289) ||
      (t >= 370 && t <= 389))
    return kInt16;
  if (t == 1071 || (t >= 90 && t <= 99) || t == 5010)
    return kInt32;
  if ((t >= 1040 && t <= 1042) || (t >= 40 && t <= 59) || (t >= 140 && t <= 149) || t == 5001)
    return kDouble;
  if ((t >= 10 && t <= 39) || (t >= 1010 && t <= 1039))
    return kPoint;
  return kNone;
}

OdResBufPtr OdResBuf::newRb(int restype) {
  OdResBufPtr pRb = createObject();
  pRb->m_restype = restype;
  return pRb;
}

OdResBufPtr OdResBuf::newRb(int restype, const OdString& value) {
  OdResBufPtr pRb = newRb(restype);
  pRb->m_string = value;
  return pRb;
}

OdResBufPtr OdResBuf::newRb(int restype, const OdChar* value) { return newRb(restype, OdString(value)); }

// Widened so that the conversion for double types in the next overload applies here too.
OdResBufPtr OdResBuf::newRb(int restype, OdInt16 value) { return newRb(restype, static_cast<OdInt32>(value)); }

OdResBufPtr OdResBuf::newRb(int restype, OdInt32 value) {
  OdResBufPtr pRb = newRb(restype);
  // Without this, newRb(40, 1) would fill m_int and getDouble would read the untouched m_double.
  if (kindOf(restype) == kDouble)
    pRb->m_double = value;
  else
    pRb->m_int = value;
  return pRb;
}

OdResBufPtr OdResBuf::newRb(int restype, double value) {
  OdResBufPtr pRb = newRb(restype);
  // The reverse case: newRb(70, 2.7) stores 2, as the cast drops the fraction.
  if (kindOf(restype) == kInt16 || kindOf(restype) == kInt32)
    pRb->m_int = static_cast<OdInt32>(value);
  else
    pRb->m_double = value;
  return pRb;
}

OdResBufPtr OdResBuf::newRb(int restype, const OdGePoint3d& value) {
  OdResBufPtr pRb = newRb(restype);
  pRb->m_point = value;
  return pRb;
}

// A type of another kind answers an empty string, even if m_string was set; the other getters
// answer zero or a default point likewise.
OdString OdResBuf::getString() const { return kindOf(m_restype) == kString ? m_string : OdString(); }

void OdResBuf::setString(const OdString& value) { m_string = value; }

OdInt16 OdResBuf::getInt16() const { return kindOf(m_restype) == kInt16 ? static_cast<OdInt16>(m_int) : 0; }

void OdResBuf::setInt16(OdInt16 value) { m_int = value; }

OdInt32 OdResBuf::getInt32() const { return kindOf(m_restype) == kInt32 ? m_int : 0; }

void OdResBuf::setInt32(OdInt32 value) { m_int = value; }

double OdResBuf::getDouble() const { return kindOf(m_restype) == kDouble ? m_double : 0.0; }

void OdResBuf::setDouble(double value) { m_double = value; }

OdGePoint3d OdResBuf::getPoint3d() const { return kindOf(m_restype) == kPoint ? m_point : OdGePoint3d(); }

void OdResBuf::setPoint3d(const OdGePoint3d& value) { m_point = value; }

OdResBufPtr OdResBuf::setNext(const OdResBufPtr& pNext) {
  // Holds the old rest of the chain, which the assignment below might otherwise release, and hands
  // it to the caller.
  OdResBufPtr pOld = m_pNext;
  m_pNext = pNext;
  return pOld;
}

OdResBufPtr OdResBuf::last() const {
  const OdResBuf* p = this;
  // Ends at this link itself when nothing follows; a chain closed into a ring would loop forever.
  while (!p->m_pNext.isNull())
    p = p->m_pNext.get();
  return OdResBufPtr(p);
}

OdResBufPtr OdResBuf::insert(OdResBuf* pRb) {
  if (!pRb)
    return OdResBufPtr();
  OdResBufPtr pInserted(pRb);
  OdResBufPtr pOldNext = m_pNext;
  // pRb may head a chain of its own, so its last link gets the old rest: inserting X, Y after A in
  // A, B gives A, X, Y, B.
  pInserted->last()->m_pNext = pOldNext;
  m_pNext = pInserted;
  return pInserted;
}

OdResBufPtr OdResBuf::copyChain() const {
  OdResBufPtr pHead;
  OdResBuf* pTail = nullptr;
  for (const OdResBuf* p = this; p; p = p->m_pNext.get()) {
    OdResBufPtr pCopy = newRb();
    // copyFrom leaves m_pNext alone, so each copy starts unlinked and the new chain shares no link
    // with the old one.
    pCopy->copyFrom(p);
    if (pTail)
      pTail->m_pNext = pCopy;
    else
      pHead = pCopy;
    pTail = pCopy.get();
  }
  return pHead;
}

void OdResBuf::copyFrom(const OdRxObject* pSource) {
  OdResBufPtr pSrc = OdResBuf::cast(pSource);
  // A null source throws as well, with a null class for the error text.
  if (pSrc.isNull())
    throw OdError_NotThatKindOfClass(pSource ? pSource->isA() : nullptr, desc());
  m_restype = pSrc->m_restype;
  m_string = pSrc->m_string;
  m_int = pSrc->m_int;
  m_double = pSrc->m_double;
  m_point = pSrc->m_point;
}

bool OdResBuf::isEqualTo(const OdRxObject* pOther) const {
  OdResBufPtr pRb = OdResBuf::cast(pOther);
  if (pRb.isNull() || pRb->m_restype != m_restype)
    return false;
  // Just the field chosen by the type is compared, exactly and without tolerance, so a leftover
  // value in another field makes no difference.
  switch (kindOf(m_restype)) {
    case kString: return m_string == pRb->m_string;
    case kInt16:
    case kInt32: return m_int == pRb->m_int;
    case kDouble: return m_double == pRb->m_double;
    case kPoint: return m_point.x == pRb->m_point.x && m_point.y == pRb->m_point.y && m_point.z == pRb->m_point.z;
    case kNone: break;
  }
  return m_string == pRb->m_string && m_int == pRb->m_int && m_double == pRb->m_double;
}
