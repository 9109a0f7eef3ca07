#include "DbLayout.h"

ODRX_CONS_DEFINE_MEMBERS(OdDbLayout, OdDbPlotSettings, RXIMPL_CONSTR)

OdString OdDbLayout::getLayoutName() const {
  assertReadEnabled();
  return m_layoutName;
}

void OdDbLayout::setLayoutName(const OdString& layoutName) {
  assertWriteEnabled();
  m_layoutName = layoutName;
}

OdDbObjectId OdDbLayout::getBlockTableRecordId() const {
  assertReadEnabled();
  return m_blockTableRecordId;
}

void OdDbLayout::setBlockTableRecordId(const OdDbObjectId& blockTableRecordId) {
  assertWriteEnabled();
  m_blockTableRecordId = blockTableRecordId;
}

int OdDbLayout::getTabOrder() const {
  assertReadEnabled();
  return m_tabOrder;
}

void OdDbLayout::setTabOrder(int tabOrder) {
  assertWriteEnabled();
  m_tabOrder = tabOrder;
}

void OdDbLayout::getViewportArray(OdDbObjectIdArray& viewportIds) const {
  assertReadEnabled();
  viewportIds.clear();
}

OdDbObjectId OdDbLayout::overallVportId() const {
  assertReadEnabled();
  return OdDbObjectId();
}

void OdDbLayout::copyFrom(const OdRxObject* pSource) {
  OdDbPlotSettings::copyFrom(pSource);
  OdDbLayoutPtr pSrc = OdDbLayout::cast(pSource);
  if (!pSrc.isNull() && pSrc.get() != this) {
    m_layoutName = pSrc->m_layoutName;
    m_blockTableRecordId = pSrc->m_blockTableRecordId;
    m_tabOrder = pSrc->m_tabOrder;
  }
}
