/*
 * Exercises the database through its public calls: layouts, object ids and handles, lifetime, the
 * modification count and symbol tables. Most tests start from the fresh database that the fixture
 * makes for each of them, while the lifetime tests create and destroy their own. Objects are
 * reached through ids and opened for read or write, and many checks reopen an id to see what an
 * earlier step left behind. Expected failures are compared by error code, mostly with thrownCode.
 */
#include "DbCurves.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "OdTestSupport.h"
#include "OdsdkTestFixtures.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Opens without a mode, which means for read, so looking at a layout this way does not raise the
// modification count.
OdDbLayoutPtr openLayout(const OdDbObjectId& id) { return id.safeOpenObject(); }

TEST_F(DatabaseTest, FreshDatabaseHasTheStandardObjects) {
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_EQ(pNod->getAt(OD_T("ACAD_LAYOUT")), m_pDb->getLayoutDictionaryId());
  EXPECT_EQ(pNod->getAt(OD_T("ACAD_PLOTSETTINGS")), m_pDb->getPlotSettingsDictionaryId());
  // The dictionary exists from the start but holds no page setups.
  EXPECT_EQ(OdDbDictionaryPtr(m_pDb->getPlotSettingsDictionaryId().safeOpenObject())->numEntries(), 0u);

  OdDbSymbolTablePtr pRegApps = m_pDb->getRegAppTableId().safeOpenObject();
  EXPECT_TRUE(pRegApps->has(OD_T("acad")));
  EXPECT_FALSE(m_pDb->getViewTableId().isNull());
  EXPECT_FALSE(m_pDb->getViewportTableId().isNull());

  // The two layouts are Model, on tab 0 over model space, and Layout1, on tab 1 over paper space.
  EXPECT_EQ(m_pDb->countLayouts(), 2u);
  OdDbLayoutPtr pModel = openLayout(m_pDb->findLayoutNamed(OD_T("Model")));
  EXPECT_TRUE(pModel->modelType());
  EXPECT_EQ(pModel->getTabOrder(), 0);
  EXPECT_EQ(pModel->getBlockTableRecordId(), m_pDb->getModelSpaceId());
  OdDbLayoutPtr pLayout1 = openLayout(m_pDb->findLayoutNamed(OD_T("Layout1")));
  EXPECT_FALSE(pLayout1->modelType());
  EXPECT_EQ(pLayout1->getTabOrder(), 1);
  EXPECT_EQ(pLayout1->getBlockTableRecordId(), m_pDb->getPaperSpaceId());
  OdDbBlockTableRecordPtr pPaperSpace = m_pDb->getPaperSpaceId().safeOpenObject();
  EXPECT_EQ(pPaperSpace->getName(), OdString("*Paper_Space"));
  // The link runs both ways: the layout names its block record and the record names its layout.
  EXPECT_EQ(pPaperSpace->getLayoutId(), pLayout1->objectId());
  EXPECT_EQ(m_pDb->currentLayoutId(), pModel->objectId());
}

TEST_F(DatabaseTest, LayoutsCanBeCreatedRenamedAndDeleted) {
  OdDbObjectId blockId;
  // The new layout brings its own block record, whose id comes back through the second argument.
  // Tabs 0 and 1 are taken, so it gets tab 2.
  const OdDbObjectId id = m_pDb->createLayout(OD_T("Sheet"), &blockId);
  EXPECT_EQ(openLayout(id)->getTabOrder(), 2);
  EXPECT_EQ(openLayout(id)->getBlockTableRecordId(), blockId);
  EXPECT_EQ(OdDbBlockTableRecordPtr(blockId.safeOpenObject())->getLayoutId(), id);
  // Layout names clash without regard to case, so "SHEET" is refused while "Sheet" exists.
  EXPECT_EQ(thrownCode([&] { m_pDb->createLayout(OD_T("SHEET")); }), eDuplicateKey);

  m_pDb->setCurrentLayout(OD_T("sheet"));
  EXPECT_EQ(m_pDb->currentLayoutId(), id);
  // Renaming keeps the object and its id. Only the name it is found by changes.
  m_pDb->renameLayout(OD_T("Sheet"), OD_T("Plan"));
  EXPECT_EQ(m_pDb->findLayoutNamed(OD_T("Plan")), id);
  EXPECT_EQ(openLayout(id)->getLayoutName(), OdString("Plan"));
  EXPECT_EQ(thrownCode([&] { m_pDb->renameLayout(OD_T("Plan"), OD_T("Layout1")); }), eDuplicateKey);

  // The layout deleted here is the current one. Its block record is erased with it, and the
  // current layout falls back to Model.
  m_pDb->deleteLayout(OD_T("Plan"));
  EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(blockId.isErased());
  EXPECT_EQ(m_pDb->countLayouts(), 2u);
  EXPECT_EQ(m_pDb->currentLayoutId(), m_pDb->findLayoutNamed(OD_T("Model")));
  // The model layout can't be deleted, and a name that is not found is reported as an error when
  // it is made current.
  EXPECT_EQ(thrownCode([&] { m_pDb->deleteLayout(OD_T("Model")); }), eCannotBeErasedByCaller);
  EXPECT_EQ(thrownCode([&] { m_pDb->setCurrentLayout(OD_T("Nothing")); }), eKeyNotFound);
}

TEST_F(DatabaseTest, IdsAndHandles) {
  const OdDbObjectId id = m_pDb->getLayoutDictionaryId();
  const OdDbHandle handle = id.getHandle();
  EXPECT_FALSE(handle.isNull());
  EXPECT_EQ(m_pDb->getOdDbObjectId(handle), id);
  // The text form of a handle has to convert back to the same handle.
  EXPECT_EQ(OdDbHandle(handle.ascii()), handle);
  EXPECT_EQ(id.database(), m_pDb.get());
  // An unused handle gives a null id. With the second argument true, an id is reserved for it,
  // which stays invalid until an object is added under that handle. The add must then return the
  // reserved id, so references made earlier lead to the new object.
  EXPECT_TRUE(m_pDb->getOdDbObjectId(OdDbHandle(0xFFFFFF)).isNull());
  const OdDbObjectId reserved = m_pDb->getOdDbObjectId(OdDbHandle(0xFFFFFF), true);
  EXPECT_FALSE(reserved.isValid());
  EXPECT_EQ(m_pDb->addOdDbObject(OdDbDictionary::createObject(), OdDbObjectId::kNull, OdDbHandle(0xFFFFFF)), reserved);
  EXPECT_TRUE(reserved.isValid());
}

TEST(DatabaseLifetimeTest, DeletedDatabaseInvalidatesIdsAndFreesObjects) {
  // The baseline is taken before the database exists, so the last check covers everything it
  // allocated.
  const long long before = OdTestSupport::liveAllocations();
  OdDbObjectId id;
  OdDbDictionaryPtr pKept;
  {
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    id = pDb->getLayoutDictionaryId();
    pKept = id.safeOpenObject();
  }
  // After the database is gone, the id is still not null but no longer valid. Testing for null
  // alone does not tell whether an id can be opened.
  EXPECT_FALSE(id.isNull());
  EXPECT_FALSE(id.isValid());
  EXPECT_EQ(id.database(), nullptr);
  EXPECT_TRUE(id.openObject().isNull());
  // An object that outlives its database is no longer resident.
  EXPECT_FALSE(pKept->isDBRO());
  EXPECT_TRUE(pKept->isWriteEnabled());
  // The kept object and the id are let go before counting, so that nothing held by the test itself
  // shows up as a live allocation.
  pKept.release();
  id = OdDbObjectId();
  EXPECT_EQ(OdTestSupport::liveAllocations(), before);
}

// The records of a deleted database's ids are taken by the next database: its ids must not
// pass for the old ones, nor the old ones open the new objects.
TEST(DatabaseLifetimeTest, IdsOfADeletedDatabaseStayInvalidWhenANewDatabaseTakesTheirPlace) {
  const int kObjects = 3000;  // records of several blocks
  std::vector<OdDbObjectId> oldIds;
  {
    // Destroyed at the end of this block, before the second database is created, so that its
    // records are free to be taken over.
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kObjects; ++i)
      oldIds.push_back(pModel->appendOdDbEntity(OdDbLine::createObject()));
  }
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> newIds;
  for (int i = 0; i < kObjects; ++i)
    newIds.push_back(pModel->appendOdDbEntity(OdDbCircle::createObject()));
  // Sorted for the binary search below, which looks each old id up among the 3000 new ones.
  std::sort(newIds.begin(), newIds.end());
  for (const OdDbObjectId& id : oldIds) {
    ASSERT_FALSE(id.isNull());
    EXPECT_FALSE(id.isValid());
    // An id from a deleted database is invalid but does not count as erased, so isErased can't be
    // used to detect it.
    EXPECT_FALSE(id.isErased());
    EXPECT_EQ(id.database(), nullptr);
    EXPECT_TRUE(id.getHandle().isNull());
    EXPECT_TRUE(id.openObject(OdDb::kForWrite).isNull());
    EXPECT_FALSE(std::binary_search(newIds.begin(), newIds.end(), id));
  }
  // The old objects were lines and the new ones are circles, so the cast also shows that each new
  // id opens its own kind of object.
  for (const OdDbObjectId& id : newIds)
    EXPECT_FALSE(OdDbCircle::cast(id.openObject()).isNull());
}

// Handles given by a file come in runs and in strides; each is found again, and handles
// the database gives itself never take one.
TEST_F(DatabaseTest, GivenHandlesAreFoundAndNewHandlesPassThem) {
  std::vector<std::pair<OdUInt64, OdDbObjectId> > given;
  // This handle was just given by the database itself. The run after it takes the next 599 values,
  // exactly where a simple counter would go on.
  const OdUInt64 firstFree = m_pDb->addOdDbObject(OdDbDictionary::createObject()).getHandle();
  for (OdUInt64 h = firstFree + 1; h < firstFree + 600; ++h)  // a run just past the database's own
    given.emplace_back(h, OdDbObjectId());
  for (OdUInt64 k = 1; k <= 600; ++k)  // a stride that lands on one slot in a plain modulo table
    given.emplace_back(k << 20, OdDbObjectId());
  // The largest 64-bit value. A counter moved to one past the highest handle seen would wrap to
  // zero here.
  given.emplace_back(~OdUInt64(0), OdDbObjectId());
  for (auto& entry : given) {
    entry.second = m_pDb->addOdDbObject(OdDbDictionary::createObject(), OdDbObjectId::kNull, entry.first);
    ASSERT_EQ(entry.second.getHandle(), OdDbHandle(entry.first));
  }
  std::vector<OdDbObjectId> made;
  // 700 objects are more than the 599 handles of the run, so the database's own handles have to
  // get past the whole run and not just its start.
  for (int i = 0; i < 700; ++i)
    made.push_back(m_pDb->addOdDbObject(OdDbDictionary::createObject()));
  for (const auto& entry : given)
    EXPECT_EQ(m_pDb->getOdDbObjectId(entry.first), entry.second);
  std::vector<OdUInt64> handles;
  for (const OdDbObjectId& id : made) {
    EXPECT_EQ(m_pDb->getOdDbObjectId(id.getHandle()), id);
    handles.push_back(id.getHandle());
  }
  for (const auto& entry : given)
    handles.push_back(entry.first);
  std::sort(handles.begin(), handles.end());
  // In the sorted list equal handles would be neighbours, so finding no such pair proves that all
  // given and generated handles differ.
  EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
  // A handle already taken gives a new one.
  const OdDbObjectId again = m_pDb->addOdDbObject(OdDbDictionary::createObject(), OdDbObjectId::kNull, firstFree + 1);
  EXPECT_NE(again.getHandle(), OdDbHandle(firstFree + 1));
  // The first given entry has handle firstFree + 1, and it still leads to its first owner after
  // the clash.
  EXPECT_EQ(m_pDb->getOdDbObjectId(firstFree + 1), given.front().second);
}

// Whatever may change a plot raises the count; reading leaves it.
TEST_F(DatabaseTest, ModificationCountRisesWithEveryChangeAndNotWithReads) {
  // The line is added in a single statement, so the write-open block record is closed again before
  // the first step is measured.
  const OdDbObjectId lineId = OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))
                                  ->appendOdDbEntity(OdDbLine::createObject());
  struct Step {
    const char* what;
    std::function<void()> action;
    bool changes;
  };
  // The steps run in this order on the same database and build on each other: the line is used
  // before it is erased, and Layout1 is made current before the switch back to Model. Opening for
  // write counts as a change even if nothing is then modified.
  const Step steps[] = {
      {"open for read", [&] { OdDbLinePtr(lineId.safeOpenObject())->startPoint(); }, false},
      {"find a layout", [&] { m_pDb->findLayoutNamed(OD_T("Layout1")); }, false},
      {"open for write", [&] { lineId.safeOpenObject(OdDb::kForWrite); }, true},
      {"upgrade an open",
       [&] {
         OdDbObjectPtr p = lineId.safeOpenObject();
         // Measured inside the step, after the open for read, so that the rise is shown to come
         // from the upgrade alone.
         const OdUInt64 before = m_pDb->modificationCount();
         p->upgradeOpen();
         EXPECT_GT(m_pDb->modificationCount(), before);
       },
       true},
      {"append an entity",
       [&] {
         OdDbBlockTableRecordPtr pModel = m_pDb->getModelSpaceId().safeOpenObject();
         const OdUInt64 before = m_pDb->modificationCount();
         pModel->upgradeOpen();
         pModel->appendOdDbEntity(OdDbCircle::createObject());
         // The upgrade accounts for one rise. Asking for more than before + 1 makes sure that the
         // append raises the count as well.
         EXPECT_GT(m_pDb->modificationCount(), before + 1);
       },
       true},
      {"erase", [&] { lineId.safeOpenObject(OdDb::kForWrite)->erase(); }, true},
      {"current layout by name", [&] { m_pDb->setCurrentLayout(OD_T("Layout1")); }, true},
      {"current layout by id", [&] { m_pDb->setCurrentLayout(m_pDb->findLayoutNamed(OD_T("Model"))); }, true},
      {"create a layout", [&] { m_pDb->createLayout(OD_T("Sheet")); }, true},
      {"header variable", [&] { m_pDb->setLWDISPLAY(true); }, true},
      {"extents", [&] { m_pDb->setEXTMAX(OdGePoint3d(1, 2, 3)); }, true},
  };
  for (const Step& step : steps) {
    const OdUInt64 before = m_pDb->modificationCount();
    step.action();
    if (step.changes)
      EXPECT_GT(m_pDb->modificationCount(), before) << step.what;
    else
      EXPECT_EQ(m_pDb->modificationCount(), before) << step.what;
  }
}

}  // namespace

// Records are found by name ignoring case, also after a record in the table is renamed and
// after one is erased and its name given to a new record.
TEST_F(DatabaseTest, SymbolTableRecordsAreFoundByTheirCurrentName) {
  OdDbSymbolTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  // The record pointer is gone when the lambda returns, so the test can later open the record for
  // write through its id.
  auto add = [&](const wchar_t* name) {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    return pLayers->add(pLayer.get());
  };
  const OdDbObjectId walls = add(L"Walls");
  const OdDbObjectId doors = add(L"Doors");
  EXPECT_EQ(pLayers->getAt(OD_T("WALLS")), walls);
  EXPECT_EQ(pLayers->getAt(OD_T("doors")), doors);

  // The rename goes through the record and not the table, which stays open in pLayers. The table
  // still has to find the record by its new name only.
  OdDbLayerTableRecordPtr(walls.safeOpenObject(OdDb::kForWrite))->setName(OD_T("Outer walls"));
  EXPECT_TRUE(pLayers->getAt(OD_T("Walls")).isNull());
  EXPECT_EQ(pLayers->getAt(OD_T("outer WALLS")), walls);
  const OdDbObjectId newWalls = add(L"Walls"); // the old name is free again
  EXPECT_EQ(pLayers->getAt(OD_T("Walls")), newWalls);
  EXPECT_EQ(pLayers->getAt(OD_T("Outer walls")), walls);

  OdDbObjectPtr(doors.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_TRUE(pLayers->getAt(OD_T("Doors")).isNull());
  // The second argument lets the lookup return erased records, so the old id can still be reached
  // by name.
  EXPECT_EQ(pLayers->getAt(OD_T("Doors"), true), doors);
  // An erased record does not hold on to its name, so "DORRS" in capitals is accepted, and the
  // plain lookup then finds the new record.
  const OdDbObjectId newDoors = add(L"DOORS");
  EXPECT_EQ(pLayers->getAt(OD_T("Doors")), newDoors);
  // Now a live record has the name, so a third one differing only in case is refused.
  EXPECT_THROW(add(L"doors"), OdError);
}

// A table of many records (a drawing has a block per dimension) keeps them in the order
// added, knows its own records by id, and refuses a second record of a name without
// taking it in.
TEST_F(DatabaseTest, SymbolTablesKeepManyRecordsInOrderAndRefuseDuplicates) {
  OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbSymbolTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  std::vector<OdDbObjectId> added;
  // The names run from *D0 to *D2999 and are added in that order, which the iterator has to
  // reproduce.
  for (int i = 0; i < 3000; ++i) {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(OdString(("*D" + std::to_string(i)).c_str()));
    added.push_back(pBlocks->add(pBlock.get()));
  }
  OdDbBlockTableRecordPtr pDuplicate = OdDbBlockTableRecord::createObject();
  // Differs from the existing *D17 only in case, so it counts as the same name.
  pDuplicate->setName(OD_T("*d17"));
  try {
    pBlocks->add(pDuplicate.get());
    ADD_FAILURE() << "a second *D17 was added";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eDuplicateKey);
  }
  // The refused record must not have become resident, and the listing below would also show it as
  // one entry too many.
  EXPECT_FALSE(pDuplicate->isDBRO());

  std::vector<OdDbObjectId> listed;
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
    listed.push_back(it->getRecordId());
  // The size is asserted first, since the comparison that follows reads 3000 entries starting at
  // index 2.
  ASSERT_EQ(listed.size(), added.size() + 2); // after model and paper space
  EXPECT_TRUE(std::equal(added.begin(), added.end(), listed.begin() + 2));
  EXPECT_TRUE(pBlocks->has(added[1234]));
  // A table knows only its own records: the id of a block is valid but means nothing to the layer
  // table.
  EXPECT_FALSE(pLayers->has(added[1234]));
  EXPECT_TRUE(pLayers->has(m_pDb->getLayerZeroId()));
  EXPECT_EQ(pBlocks->getAt(OD_T("*d2999")), added.back());

  OdDbObjectPtr(added[5].safeOpenObject(OdDb::kForWrite))->erase();
  // Erasing a record removes it from the lookup by id as well.
  EXPECT_FALSE(pBlocks->has(added[5]));
}
