/*
 * Keeps a layout's name, tab order, block and active viewport, and finds the viewports in that
 * block. The list of viewports is not stored: getViewportArray walks the block's entities on each
 * call, and overallVportId takes the first result. Accessors check the open mode, while the walk
 * uses peek and so opens neither the block nor its entities.
 */
#include "DbLayout.h"

#include "DbInternals.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"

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
  // Cleared before the block is looked up, so a missing or erased block gives an empty array and
  // no leftovers.
  viewportIds.clear();
  const OdDbBlockTableRecord* pBlock =
      static_cast<const OdDbBlockTableRecord*>(OdDbObjectInternals::peek(m_blockTableRecordId));
  if (!pBlock || !pBlock->isKindOf(OdDbBlockTableRecord::desc()))
    return;
  // The overall viewport (number 1) comes first wherever it stands in the block.
  for (const OdDbObjectId& id : OdDbObjectInternals::entityIds(pBlock)) {
    const OdDbEntity* pEnt = static_cast<const OdDbEntity*>(OdDbObjectInternals::peek(id));
    // Peek gives null for erased entities, so they are left out along with those that are no
    // viewports.
    if (!pEnt || !pEnt->isKindOf(OdDbEntity::desc()) || pEnt->entityKind() != OdDb::kEntityViewport)
      continue;
    // Viewports numbered 3, 1, 2 in the block come out as 1, 3, 2: 3 is appended, 1 goes in front,
    // 2 is appended. The first one found is appended whatever its number.
    if (viewportIds.isEmpty() || static_cast<const OdDbViewport*>(pEnt)->m_number != 1)
      viewportIds.push_back(id);
    else
      viewportIds.insertAt(0, id);
  }
}

// Read access is checked by getViewportArray. When no viewport has number 1, this is the first in
// block order; without viewports it is a null id.
OdDbObjectId OdDbLayout::overallVportId() const {
  OdDbObjectIdArray viewportIds;
  getViewportArray(viewportIds);
  return viewportIds.isEmpty() ? OdDbObjectId() : viewportIds[0];
}

OdDbObjectId OdDbLayout::activeViewportId() const {
  assertReadEnabled();
  return m_activeViewportId;
}

void OdDbLayout::setActiveViewportId(const OdDbObjectId& viewportId) {
  assertWriteEnabled();
  m_activeViewportId = viewportId;
}

bool OdDbLayout::annoAllVisible() const {
  assertReadEnabled();
  return m_annoAllVisible;
}

void OdDbLayout::setAnnoAllVisible(bool allVisible) {
  assertWriteEnabled();
  m_annoAllVisible = allVisible;
}

// A source that is no layout leaves the layout fields alone after the base copy. Ids are copied
// untranslated, so the copy refers to the source's block and viewport.
void OdDbLayout::copyFrom(const OdRxObject* pSource) {
  OdDbPlotSettings::copyFrom(pSource);
  OdDbLayoutPtr pSrc = OdDbLayout::cast(pSource);
  if (!pSrc.isNull() && pSrc.get() != this) {
    m_layoutName = pSrc->m_layoutName;
    m_blockTableRecordId = pSrc->m_blockTableRecordId;
    m_tabOrder = pSrc->m_tabOrder;
    m_activeViewportId = pSrc->m_activeViewportId;
    m_annoAllVisible = pSrc->m_annoAllVisible;
  }
}
