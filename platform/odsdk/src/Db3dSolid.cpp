/*
 * Keeps a solid as its unparsed SAT text together with the version read from the header. acisIn
 * checks everything before it stores anything, so a failed load leaves the old text and version in
 * place.
 */
#include "Db3dSolid.h"

#include <cctype>
#include <cstdlib>

ODRX_CONS_DEFINE_MEMBERS(OdDb3dSolid, OdDbEntity, RXIMPL_CONSTR)

namespace {
// Larger solids than this are no SAT text this SDK reads.
const OdUInt64 kMaxSatBytes = 256u * 1024u * 1024u;
}  // namespace

OdResult OdDb3dSolid::acisIn(OdStreamBuf* pStreamBuf, int* pVersion) {
  assertWriteEnabled();
  if (!pStreamBuf)
    return eInvalidInput;
  const OdUInt64 length = pStreamBuf->length();
  if (length == 0)
    return eInvalidInput;
  if (length > kMaxSatBytes)
    return eInvalidInput;
  std::string text(static_cast<size_t>(length), '\0');
  pStreamBuf->seek(0);
  // The size limit above also keeps this cast to 32 bits from losing anything.
  if (pStreamBuf->getBytes(&text[0], static_cast<OdUInt32>(length)) != length)
    return eInvalidInput;
  // The header's first field is the version: digits, then a blank.
  size_t i = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    ++i;
  // At most six digits keeps atoi within int. "700 0" passes with version 700, while "700" with
  // nothing after it is refused.
  if (i == 0 || i > 6 || i >= text.size() || (text[i] != ' ' && text[i] != '\t'))
    return eInvalidInput;
  const int version = std::atoi(text.substr(0, i).c_str());
  if (version < 100)
    return eInvalidInput;
  m_sat.swap(text);
  m_version = version;
  if (pVersion)
    *pVersion = version;
  return eOk;
}

int OdDb3dSolid::acisVersion() const {
  assertReadEnabled();
  return m_version;
}

const std::string& OdDb3dSolid::satText() const {
  assertReadEnabled();
  return m_sat;
}

void OdDb3dSolid::copyFrom(const OdRxObject* pSource) {
  OdDbEntity::copyFrom(pSource);
  OdDb3dSolidPtr pSrc = OdDb3dSolid::cast(pSource);
  // Copying from itself, or from an object that does not cast to a solid, leaves text and version
  // alone.
  if (!pSrc.isNull() && pSrc.get() != this) {
    m_sat = pSrc->m_sat;
    m_version = pSrc->m_version;
  }
}
