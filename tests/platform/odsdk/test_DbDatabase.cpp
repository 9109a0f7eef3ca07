#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "OdTestSupport.h"
#include "OdsdkTestFixtures.h"

namespace {

OdDbLayoutPtr openLayout(const OdDbObjectId& id) { return id.safeOpenObject(); }

TEST_F(DatabaseTest, FreshDatabaseHasTheStandardObjects) {
  OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_EQ(pNod->getAt(OD_T("ACAD_LAYOUT")), m_pDb->getLayoutDictionaryId());
  EXPECT_EQ(pNod->getAt(OD_T("ACAD_PLOTSETTINGS")), m_pDb->getPlotSettingsDictionaryId());
  EXPECT_EQ(OdDbDictionaryPtr(m_pDb->getPlotSettingsDictionaryId().safeOpenObject())->numEntries(), 0u);

  OdDbSymbolTablePtr pRegApps = m_pDb->getRegAppTableId().safeOpenObject();
  EXPECT_TRUE(pRegApps->has(OD_T("acad")));
  EXPECT_FALSE(m_pDb->getViewTableId().isNull());
  EXPECT_FALSE(m_pDb->getViewportTableId().isNull());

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
  EXPECT_EQ(pPaperSpace->getLayoutId(), pLayout1->objectId());
  EXPECT_EQ(m_pDb->currentLayoutId(), pModel->objectId());
}

TEST_F(DatabaseTest, LayoutsCanBeCreatedRenamedAndDeleted) {
  OdDbObjectId blockId;
  const OdDbObjectId id = m_pDb->createLayout(OD_T("Sheet"), &blockId);
  EXPECT_EQ(openLayout(id)->getTabOrder(), 2);
  EXPECT_EQ(openLayout(id)->getBlockTableRecordId(), blockId);
  EXPECT_EQ(OdDbBlockTableRecordPtr(blockId.safeOpenObject())->getLayoutId(), id);
  EXPECT_EQ(thrownCode([&] { m_pDb->createLayout(OD_T("SHEET")); }), eDuplicateKey);

  m_pDb->setCurrentLayout(OD_T("sheet"));
  EXPECT_EQ(m_pDb->currentLayoutId(), id);
  m_pDb->renameLayout(OD_T("Sheet"), OD_T("Plan"));
  EXPECT_EQ(m_pDb->findLayoutNamed(OD_T("Plan")), id);
  EXPECT_EQ(openLayout(id)->getLayoutName(), OdString("Plan"));
  EXPECT_EQ(thrownCode([&] { m_pDb->renameLayout(OD_T("Plan"), OD_T("Layout1")); }), eDuplicateKey);

  m_pDb->deleteLayout(OD_T("Plan"));
  EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(blockId.isErased());
  EXPECT_EQ(m_pDb->countLayouts(), 2u);
  EXPECT_EQ(m_pDb->currentLayoutId(), m_pDb->findLayoutNamed(OD_T("Model")));
  EXPECT_EQ(thrownCode([&] { m_pDb->deleteLayout(OD_T("Model")); }), eCannotBeErasedByCaller);
  EXPECT_EQ(thrownCode([&] { m_pDb->setCurrentLayout(OD_T("Nothing")); }), eKeyNotFound);
}

TEST_F(DatabaseTest, IdsAndHandles) {
  const OdDbObjectId id = m_pDb->getLayoutDictionaryId();
  const OdDbHandle handle = id.getHandle();
  EXPECT_FALSE(handle.isNull());
  EXPECT_EQ(m_pDb->getOdDbObjectId(handle), id);
  EXPECT_EQ(OdDbHandle(handle.ascii()), handle);
  EXPECT_EQ(id.database(), m_pDb.get());
  EXPECT_TRUE(m_pDb->getOdDbObjectId(OdDbHandle(0xFFFFFF)).isNull());
  const OdDbObjectId reserved = m_pDb->getOdDbObjectId(OdDbHandle(0xFFFFFF), true);
  EXPECT_FALSE(reserved.isValid());
  EXPECT_EQ(m_pDb->addOdDbObject(OdDbDictionary::createObject(), OdDbObjectId::kNull, OdDbHandle(0xFFFFFF)), reserved);
  EXPECT_TRUE(reserved.isValid());
}

TEST(DatabaseLifetimeTest, DeletedDatabaseInvalidatesIdsAndFreesObjects) {
  const long long before = OdTestSupport::liveAllocations();
  OdDbObjectId id;
  OdDbDictionaryPtr pKept;
  {
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    id = pDb->getLayoutDictionaryId();
    pKept = id.safeOpenObject();
  }
  EXPECT_FALSE(id.isNull());
  EXPECT_FALSE(id.isValid());
  EXPECT_EQ(id.database(), nullptr);
  EXPECT_TRUE(id.openObject().isNull());
  // An object that outlives its database is no longer resident.
  EXPECT_FALSE(pKept->isDBRO());
  EXPECT_TRUE(pKept->isWriteEnabled());
  pKept.release();
  id = OdDbObjectId();
  EXPECT_EQ(OdTestSupport::liveAllocations(), before);
}

}  // namespace

// Records are found by name ignoring case, also after a record in the table is renamed and
// after one is erased and its name given to a new record.
TEST_F(DatabaseTest, SymbolTableRecordsAreFoundByTheirCurrentName) {
  OdDbSymbolTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  auto add = [&](const wchar_t* name) {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    return pLayers->add(pLayer.get());
  };
  const OdDbObjectId walls = add(L"Walls");
  const OdDbObjectId doors = add(L"Doors");
  EXPECT_EQ(pLayers->getAt(OD_T("WALLS")), walls);
  EXPECT_EQ(pLayers->getAt(OD_T("doors")), doors);

  OdDbLayerTableRecordPtr(walls.safeOpenObject(OdDb::kForWrite))->setName(OD_T("Outer walls"));
  EXPECT_TRUE(pLayers->getAt(OD_T("Walls")).isNull());
  EXPECT_EQ(pLayers->getAt(OD_T("outer WALLS")), walls);
  const OdDbObjectId newWalls = add(L"Walls"); // the old name is free again
  EXPECT_EQ(pLayers->getAt(OD_T("Walls")), newWalls);
  EXPECT_EQ(pLayers->getAt(OD_T("Outer walls")), walls);

  OdDbObjectPtr(doors.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_TRUE(pLayers->getAt(OD_T("Doors")).isNull());
  EXPECT_EQ(pLayers->getAt(OD_T("Doors"), true), doors);
  const OdDbObjectId newDoors = add(L"DOORS");
  EXPECT_EQ(pLayers->getAt(OD_T("Doors")), newDoors);
  EXPECT_THROW(add(L"doors"), OdError);
}
