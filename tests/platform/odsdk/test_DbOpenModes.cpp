/*
 * Checks when a database object may be read, changed or erased, depending on how it was opened.
 * The fixture stores one plot settings object in the database and keeps its id, and the tests open
 * that id in various modes. The mode is a state of the object shared by all pointers to it, and it
 * ends with the last pointer obtained by opening. Refused access is checked by the error code
 * thrown.
 */
#include "DbPlotSettings.h"
#include "OdTestSupport.h"
#include "OdsdkTestFixtures.h"

namespace {

class OpenModeTest : public DatabaseTest {
protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    m_id = addToPlotSettingsDictionary(OD_T("Setup"), OdDbPlotSettings::createObject());
  }
  OdDbObjectId m_id;
};

TEST_F(OpenModeTest, NonResidentObjectsAreAlwaysWritable) {
  OdDbPlotSettingsPtr p = OdDbPlotSettings::createObject();
  EXPECT_FALSE(p->isDBRO());
  EXPECT_TRUE(p->isWriteEnabled());
  p->setPlotSettingsName(OD_T("free"));
  EXPECT_EQ(p->getPlotSettingsName(), OdString("free"));
}

TEST_F(OpenModeTest, ResidentObjectNeedsAnOpenForWrite) {
  {
    OdDbPlotSettingsPtr pRead = m_id.openObject(OdDb::kForRead);
    ASSERT_FALSE(pRead.isNull());
    EXPECT_EQ(pRead->openMode(), OdDb::kForRead);
    EXPECT_NO_THROW(pRead->getPlotSettingsName());
    EXPECT_EQ(thrownCode([&] { pRead->setPlotHidden(true); }), eNotOpenForWrite);
    EXPECT_EQ(thrownCode([&] { pRead->setPlotSettingsName(OD_T("x")); }), eNotOpenForWrite);
    EXPECT_EQ(thrownCode([&] { pRead->erase(); }), eNotOpenForWrite);
  }
  {
    OdDbPlotSettingsPtr pWrite = m_id.openObject(OdDb::kForWrite);
    pWrite->setPlotHidden(true);
    EXPECT_TRUE(pWrite->plotHidden());
  }
}

TEST_F(OpenModeTest, ClosedAgainWhenTheLastOpenedPointerGoes) {
  OdDbObject* pRaw = nullptr;
  {
    OdDbObjectPtr pWrite = m_id.openObject(OdDb::kForWrite);
    pRaw = pWrite.get();
    // Copying the opened pointer prolongs the opening, so releasing the first one below must not
    // close the object.
    OdDbPlotSettingsPtr pSecond = pWrite;  // a second pointer to the opened object
    pWrite.release();
    EXPECT_EQ(pRaw->openMode(), OdDb::kForWrite);
  }
  // The raw pointer does not hold the object open. The object itself lives on in the database, so
  // it can still be asked for its mode.
  EXPECT_EQ(pRaw->openMode(), OdDb::kNotOpen);
  EXPECT_EQ(thrownCode([&] { static_cast<OdDbPlotSettings*>(pRaw)->getPlotSettingsName(); }), eNotOpenForRead);
}

TEST_F(OpenModeTest, CreatorsPointerDoesNotKeepTheObjectOpen) {
  OdDbPlotSettingsPtr pCreated = OdDbPlotSettings::createObject();
  const OdDbObjectId id = addToPlotSettingsDictionary(OD_T("Other"), pCreated);
  // Storing the object made it database-resident, so its creator's pointer lost the free write
  // access it had before.
  EXPECT_EQ(thrownCode([&] { pCreated->setModelType(true); }), eNotOpenForWrite);
  {
    OdDbObjectPtr pWrite = id.openObject(OdDb::kForWrite);
    // The write works through pCreated because pWrite holds the same object open.
    pCreated->setModelType(true);
  }
  EXPECT_EQ(thrownCode([&] { pCreated->setModelType(false); }), eNotOpenForWrite);
  // True comes from the write inside the block; the refused call above must not have changed it to
  // false.
  EXPECT_TRUE(OdDbPlotSettingsPtr(id.openObject())->modelType());
}

TEST_F(OpenModeTest, OpenCountsTellReadsFromWrites) {
  // Starts from zero, so openings made during set-up are not counted.
  OdTestSupport::resetOpenCounts();
  // The returned pointer is a temporary that dies with the statement, so the next call is a new
  // opening.
  m_id.openObject(OdDb::kForRead);
  m_id.openObject(OdDb::kForRead);
  m_id.safeOpenObject(OdDb::kForWrite);
  const OdTestSupport::OpenCounts counts = OdTestSupport::openCounts(m_id);
  EXPECT_EQ(counts.reads, 2);
  EXPECT_EQ(counts.writes, 1);
  OdTestSupport::resetOpenCounts();
  EXPECT_EQ(OdTestSupport::openCounts(m_id).reads, 0);
  EXPECT_EQ(OdTestSupport::openCounts(m_id).writes, 0);
}

TEST_F(OpenModeTest, ErasedObjectsOpenOnlyWhenAsked) {
  m_id.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_TRUE(m_id.isErased());
  // An erased object's id still counts as valid; validity and erasure are separate questions.
  EXPECT_TRUE(m_id.isValid());
  EXPECT_TRUE(m_id.openObject().isNull());
  EXPECT_FALSE(m_id.openObject(OdDb::kForRead, true).isNull());
  // Where openObject returns null, safeOpenObject throws, with different codes for an erased
  // object and a null id.
  EXPECT_EQ(thrownCode([&] { m_id.safeOpenObject(); }), eWasErased);
  EXPECT_EQ(thrownCode([&] { OdDbObjectId().safeOpenObject(); }), eNullObjectId);
}

}  // namespace
