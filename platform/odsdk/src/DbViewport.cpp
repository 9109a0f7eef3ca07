/*
 * Holds the view settings of a viewport entity and keeps a process-wide log of zoom requests for
 * tests. Each viewport getter first asserts read access and each setter write access, then works
 * on a single field; values are stored as given, with no range check and no effect on other
 * fields. The frozen layers form a list that freezing keeps free of nulls and duplicates.
 * zoomExtents appends to the log, which the OdTestSupport functions copy out or empty under the
 * same mutex.
 */
#include "DbViewport.h"

#include "AbstractViewPE.h"
#include "DbInternals.h"
#include "DbSymbolTable.h"
#include "OdTestSupport.h"

#include <algorithm>
#include <mutex>

ODRX_CONS_DEFINE_MEMBERS(OdDbViewport, OdDbEntity, RXIMPL_CONSTR)
ODRX_NO_CONS_DEFINE_MEMBERS(OdAbstractViewPE, OdRxObject)

namespace {

// The calls are touched only with the mutex held, so threads can record and read at the same time.
struct ZoomRecords {
  std::mutex mutex;
  std::vector<OdTestSupport::ZoomCall> calls;
};

// Created on first use and not deleted, so the log still exists while other static objects are
// destroyed at exit. The language runs the initialisation once even when threads race for it.
ZoomRecords& zoomRecords() {
  static ZoomRecords* s = new ZoomRecords;
  return *s;
}

}  // namespace

// Hands out the block's own list, not a copy: it follows later changes and must not outlive the
// block.
const OdDbObjectIdArray& OdDbObjectInternals::entityIds(const OdDbBlockTableRecord* pBlock) {
  return pBlock->m_entityIds;
}

OdGePoint3d OdDbViewport::centerPoint() const {
  assertReadEnabled();
  return m_centerPoint;
}

void OdDbViewport::setCenterPoint(const OdGePoint3d& centerPoint) {
  assertWriteEnabled();
  m_centerPoint = centerPoint;
}

double OdDbViewport::width() const {
  assertReadEnabled();
  return m_width;
}

void OdDbViewport::setWidth(double width) {
  assertWriteEnabled();
  m_width = width;
}

double OdDbViewport::height() const {
  assertReadEnabled();
  return m_height;
}

void OdDbViewport::setHeight(double height) {
  assertWriteEnabled();
  m_height = height;
}

OdGePoint2d OdDbViewport::viewCenter() const {
  assertReadEnabled();
  return m_viewCenter;
}

void OdDbViewport::setViewCenter(const OdGePoint2d& viewCenter) {
  assertWriteEnabled();
  m_viewCenter = viewCenter;
}

double OdDbViewport::viewHeight() const {
  assertReadEnabled();
  return m_viewHeight;
}

void OdDbViewport::setViewHeight(double viewHeight) {
  assertWriteEnabled();
  m_viewHeight = viewHeight;
}

double OdDbViewport::twistAngle() const {
  assertReadEnabled();
  return m_twist;
}

void OdDbViewport::setTwistAngle(double angle) {
  assertWriteEnabled();
  m_twist = angle;
}

OdGeVector3d OdDbViewport::viewDirection() const {
  assertReadEnabled();
  return m_viewDirection;
}

void OdDbViewport::setViewDirection(const OdGeVector3d& direction) {
  assertWriteEnabled();
  m_viewDirection = direction;
}

OdGePoint3d OdDbViewport::viewTarget() const {
  assertReadEnabled();
  return m_viewTarget;
}

void OdDbViewport::setViewTarget(const OdGePoint3d& target) {
  assertWriteEnabled();
  m_viewTarget = target;
}

OdInt16 OdDbViewport::number() const {
  assertReadEnabled();
  return m_number;
}

void OdDbViewport::setNumber(OdInt16 number) {
  assertWriteEnabled();
  m_number = number;
}

bool OdDbViewport::isOn() const {
  assertReadEnabled();
  return m_on;
}

void OdDbViewport::setOn() {
  assertWriteEnabled();
  m_on = true;
}

void OdDbViewport::setOff() {
  assertWriteEnabled();
  m_on = false;
}

// A source that is no viewport leaves the cast null, so only the entity part is copied. The layer
// and clip ids are taken over untranslated and still name the source's objects.
void OdDbViewport::copyFrom(const OdRxObject* pSource) {
  OdDbEntity::copyFrom(pSource);
  OdDbViewportPtr pSrc = OdDbViewport::cast(pSource);
  if (!pSrc.isNull() && pSrc.get() != this) {
    m_centerPoint = pSrc->m_centerPoint;
    m_width = pSrc->m_width;
    m_height = pSrc->m_height;
    m_viewCenter = pSrc->m_viewCenter;
    m_viewHeight = pSrc->m_viewHeight;
    m_twist = pSrc->m_twist;
    m_viewDirection = pSrc->m_viewDirection;
    m_viewTarget = pSrc->m_viewTarget;
    m_number = pSrc->m_number;
    m_on = pSrc->m_on;
    m_shadePlot = pSrc->m_shadePlot;
    m_frozenLayers = pSrc->m_frozenLayers;
    m_clipEntity = pSrc->m_clipEntity;
    m_nonRectClip = pSrc->m_nonRectClip;
  }
}

// Each id is checked against the list as it grows, so freezing {A, null, A} adds A once.
void OdDbViewport::freezeLayersInViewport(const OdDbObjectIdArray& layerIds) {
  assertWriteEnabled();
  for (const OdDbObjectId& id : layerIds)
    if (!id.isNull() && !isLayerFrozenInViewport(id))
      m_frozenLayers.push_back(id);
}

// Rebuilds the list in its old order without the given ids; ids that were not frozen are ignored.
// Frozen {A, B, C} thawed by {B, D} leaves {A, C}.
void OdDbViewport::thawLayersInViewport(const OdDbObjectIdArray& layerIds) {
  assertWriteEnabled();
  OdDbObjectIdArray kept;
  for (const OdDbObjectId& id : m_frozenLayers)
    if (std::find(layerIds.begin(), layerIds.end(), id) == layerIds.end())
      kept.push_back(id);
  m_frozenLayers = kept;
}

void OdDbViewport::getFrozenLayerList(OdDbObjectIdArray& layerIds) const {
  assertReadEnabled();
  layerIds = m_frozenLayers;
}

bool OdDbViewport::isLayerFrozenInViewport(const OdDbObjectId& layerId) const {
  assertReadEnabled();
  return std::find(m_frozenLayers.begin(), m_frozenLayers.end(), layerId) != m_frozenLayers.end();
}

OdDbObjectId OdDbViewport::nonRectClipEntityId() const {
  assertReadEnabled();
  return m_clipEntity;
}

void OdDbViewport::setNonRectClipEntityId(const OdDbObjectId& entityId) {
  assertWriteEnabled();
  m_clipEntity = entityId;
}

bool OdDbViewport::isNonRectClipOn() const {
  assertReadEnabled();
  return m_nonRectClip;
}

// Switches the flag alone: whether a clip entity has been set is not checked here.
void OdDbViewport::setNonRectClipOn() {
  assertWriteEnabled();
  m_nonRectClip = true;
}

void OdDbViewport::setNonRectClipOff() {
  assertWriteEnabled();
  m_nonRectClip = false;
}

OdDbViewport::ShadePlotType OdDbViewport::shadePlot() const {
  assertReadEnabled();
  return static_cast<ShadePlotType>(m_shadePlot);
}

void OdDbViewport::setShadePlot(ShadePlotType shadePlot) {
  assertWriteEnabled();
  m_shadePlot = static_cast<OdInt16>(shadePlot);
}

// Model space holds nothing to look at here: the zoom is only recorded.
bool OdAbstractViewPE::zoomExtents(OdRxObject* pViewport, double factor, const OdDbObject*) const {
  OdDbViewportPtr pVp = OdDbViewport::cast(pViewport);
  if (pVp.isNull())
    return false;
  // Checked before the lock and the recording, so a check that throws leaves no entry in the log.
  pVp->assertWriteEnabled();
  std::lock_guard<std::mutex> lock(zoomRecords().mutex);
  zoomRecords().calls.push_back({pVp->objectId(), factor});
  return true;
}

namespace OdTestSupport {

std::vector<ZoomCall> zoomCalls() {
  // The returned copy is made before the lock is released, so later zooms don't alter it.
  std::lock_guard<std::mutex> lock(zoomRecords().mutex);
  return zoomRecords().calls;
}

void clearZoomCalls() {
  std::lock_guard<std::mutex> lock(zoomRecords().mutex);
  zoomRecords().calls.clear();
}

}  // namespace OdTestSupport
