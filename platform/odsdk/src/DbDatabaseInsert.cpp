// OdDbDatabase::insert: one drawing's model space brought into another.
#include "DbBlockReference.h"
#include "DbDatabase.h"
#include "DbDimension.h"
#include "DbEntity.h"
#include "DbObjectIterator.h"
#include "DbSymbolTable.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeScale3d.h"
#include "OdError.h"

#include <cmath>
#include <map>

namespace {
// Maps ids of the source drawing to ids in the destination. A missing key means that the record
// was not brought over.
typedef std::map<OdDbObjectId, OdDbObjectId> IdMap;

// A record of the destination table by the source record's name, copied over when the
// destination has none of that name.
OdDbObjectId mapRecord(OdDbSymbolTable* pDestination, const OdDbSymbolTableRecord* pSource) {
  // A record already in the destination wins: its own properties stay, and source entities on a
  // layer of that name take on the look of the destination's layer.
  const OdDbObjectId existing = pDestination->getAt(pSource->getName());
  if (!existing.isNull())
    return existing;
  // Created through the run-time class of the source, so the copy has the same type as the
  // original, not just the base record type.
  OdDbSymbolTableRecordPtr pCopy = OdDbSymbolTableRecord::cast(pSource->isA()->create());
  pCopy->copyFrom(pSource);
  pCopy->setName(pSource->getName());
  return pDestination->add(pCopy.get());
}

// A name for a new anonymous block that the table does not hold.
OdString anonymousName(const OdDbSymbolTable* pTable) {
  // Takes the lowest free number: with *U1 and *U2 present the answer is *U3. The name is not
  // reserved, so the new block must be added before the next call.
  for (int i = 1;; ++i) {
    OdString name;
    name.format(OD_T("*U%d"), i);
    if (!pTable->has(name))
      return name;
  }
}

// Copies the entities of the source block into the destination block, with their layers
// and blocks mapped to the destination's.
void copyEntities(const OdDbBlockTableRecord* pSource, OdDbBlockTableRecord* pDestination, const IdMap& layers,
                  const IdMap& blocks) {
  for (OdDbObjectIteratorPtr it = pSource->newIterator(); !it->done(); it->step()) {
    const OdDbEntityPtr pEntity = it->entity();
    if (pEntity.isNull())
      continue;
    OdDbEntityPtr pCopy = OdDbEntity::cast(pEntity->isA()->create());
    if (pCopy.isNull())
      continue;
    // After this the copy may still carry ids of the source drawing. They must be replaced below
    // before it is appended, or it would refer to objects in another database.
    pCopy->copyFrom(pEntity.get());
    const auto layer = layers.find(pEntity->layerId());
    pCopy->setLayer(layer == layers.end() ? OdDbObjectId::kNull : layer->second);
    if (OdDbBlockReference* pRef = dynamic_cast<OdDbBlockReference*>(pCopy.get())) {
      // The block id just copied is still the source's, which is what the map is keyed by, so it
      // has to be read before it is overwritten. A block that was not brought over becomes a null
      // id.
      const auto block = blocks.find(pRef->blockTableRecord());
      pRef->setBlockTableRecord(block == blocks.end() ? OdDbObjectId::kNull : block->second);
    }
    if (OdDbDimension* pDim = dynamic_cast<OdDbDimension*>(pCopy.get())) {
      // A dimension draws through a block of its own, so that id needs the same translation as a
      // block reference.
      const auto block = blocks.find(pDim->dimBlockId());
      pDim->setDimBlockId(block == blocks.end() ? OdDbObjectId::kNull : block->second);
    }
    pDestination->appendOdDbEntity(pCopy.get());
  }
}
}  // namespace

void OdDbDatabase::insert(const OdGeMatrix3d& xform, OdDbDatabase* pSource, bool) {
  // Inserting a drawing into itself is refused, since the loops below would read the tables they
  // are adding to.
  if (!pSource || pSource == this)
    throw OdError(eInvalidInput);

  // Layers by name.
  IdMap layers;
  {
    // The inner scope drops both layer tables as soon as the map is complete, so neither is held
    // while entities are copied.
    OdDbSymbolTablePtr pDestination = getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbSymbolTablePtr pTable = pSource->getLayerTableId().safeOpenObject(OdDb::kForRead);
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
      layers[it->getRecordId()] = mapRecord(pDestination.get(), it->getRecord().get());
  }

  // Blocks by name (layout blocks stay behind); anonymous ones always get a new name.
  IdMap blocks;
  // Kept apart from the full map because only these blocks are filled. A block that already
  // existed under its name is in the full map alone and keeps its own contents.
  std::map<OdDbObjectId, OdDbObjectId> newBlocks;  // source block -> its new copy
  OdDbSymbolTablePtr pBlocks = getBlockTableId().safeOpenObject(OdDb::kForWrite);
  {
    OdDbSymbolTablePtr pTable = pSource->getBlockTableId().safeOpenObject(OdDb::kForRead);
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step()) {
      const OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(it->getRecord());
      if (pBlock.isNull() || pBlock->isLayout())
        continue;
      if (!pBlock->isAnonymous()) {
        const OdDbObjectId existing = pBlocks->getAt(pBlock->getName());
        if (!existing.isNull()) {
          blocks[it->getRecordId()] = existing;
          continue;
        }
      }
      // This pass creates the blocks empty. Their ids must all be known before contents are
      // copied, because a block can refer to one that comes later in the table.
      OdDbBlockTableRecordPtr pCopy = OdDbBlockTableRecord::createObject();
      pCopy->setName(pBlock->isAnonymous() ? anonymousName(pBlocks.get()) : pBlock->getName());
      pCopy->setOrigin(pBlock->origin());
      const OdDbObjectId id = pBlocks->add(pCopy.get());
      blocks[it->getRecordId()] = id;
      newBlocks[it->getRecordId()] = id;
    }
  }
  // Every source block to be used now has its counterpart, so nested references resolve whatever
  // the order in which the blocks are visited.
  for (const auto& entry : newBlocks) {
    const OdDbBlockTableRecordPtr pSourceBlock = entry.first.safeOpenObject(OdDb::kForRead);
    OdDbBlockTableRecordPtr pBlock = entry.second.safeOpenObject(OdDb::kForWrite);
    copyEntities(pSourceBlock.get(), pBlock.get(), layers, blocks);
  }

  // The source's model space as one anonymous block, placed by the transformation.
  OdDbBlockTableRecordPtr pInserted = OdDbBlockTableRecord::createObject();
  pInserted->setName(anonymousName(pBlocks.get()));
  const OdDbObjectId insertedId = pBlocks->add(pInserted.get());
  pInserted.release();
  // The new record and the block table are both let go before the record is opened again by id for
  // write.
  pBlocks.release();
  {
    const OdDbBlockTableRecordPtr pModel = pSource->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    OdDbBlockTableRecordPtr pBlock = insertedId.safeOpenObject(OdDb::kForWrite);
    copyEntities(pModel.get(), pBlock.get(), layers, blocks);
  }

  const OdGeVector3d xAxis = xform.getCsXAxis();
  // The X axis alone supplies both scale and rotation. An axis of (0,2,0) has length 2, used for
  // all three factors, and atan2(2, 0) turns the block by a quarter turn.
  const double scale = xAxis.length();
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(insertedId);
  pRef->setPosition(xform.getCsOrigin());
  pRef->setScaleFactors(OdGeScale3d(scale, scale, scale));
  pRef->setRotation(std::atan2(xAxis.y, xAxis.x));
  pRef->setLayer(getLayerZeroId());
  // The reference is appended last, when the block it shows is complete.
  OdDbBlockTableRecordPtr pModel = getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pModel->appendOdDbEntity(pRef.get());
}
