/*
 * Covers extended data: chains of result buffers attached to objects, and the buffers themselves.
 * Helpers build chains and flatten them to text, so that one comparison checks both order and
 * content. The fixture's database holds the registered application names, and setXData is tried on
 * an object stored in that database, on one merely tied to it and on one without a database.
 */
#include "DbPlotSettingsImpl.h"
#include "DbSymbolTable.h"
#include "OdsdkTestFixtures.h"

#include <string>
#include <vector>

namespace {

// Group code and value text of each element of a chain.
std::vector<std::string> dump(const OdResBuf* pRb) {
  std::vector<std::string> out;
  for (; pRb; pRb = pRb->next().get()) {
    std::string value;
    switch (OdResBuf::kindOf(pRb->restype())) {
      case OdResBuf::kString: value = pRb->getString().toUtf8(); break;
      case OdResBuf::kInt16: value = std::to_string(pRb->getInt16()); break;
      case OdResBuf::kInt32: value = std::to_string(pRb->getInt32()); break;
      // Reals and points show no value here: a 1040 buffer of 2.5 gives "1040:?", so they need
      // their own getter to be compared.
      default: value = "?"; break;
    }
    out.push_back(std::to_string(pRb->restype()) + ":" + value);
  }
  return out;
}

// Links each item behind the current tail, found with last(), so an item may itself be a chain:
// two appData pairs become four buffers in a row. An empty list gives null.
OdResBufPtr chain(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr pHead;
  for (const OdResBufPtr& p : items) {
    if (pHead.isNull())
      pHead = p;
    else
      pHead->last()->setNext(p);
  }
  return pHead;
}

// The 1001 name has to come first, as it opens the group that the 1070 value belongs to.
OdResBufPtr appData(const char* app, OdInt16 value) {
  return chain({OdResBuf::newRb(1001, OdString(app)), OdResBuf::newRb(1070, value)});
}

class XDataTest : public DatabaseTest {
protected:
  void registerApp(const char* name) {
    // Both pointers are released on return, so the table is no longer open for write when a test
    // goes on to set data.
    OdDbSymbolTablePtr pTable = m_pDb->getRegAppTableId().safeOpenObject(OdDb::kForWrite);
    OdDbRegAppTableRecordPtr pApp = OdDbRegAppTableRecord::createObject();
    pApp->setName(name);
    pTable->add(pApp);
  }
};

TEST_F(XDataTest, ApplicationsMustBeRegisteredInTheObjectsDatabase) {
  const OdDbObjectId id = addToPlotSettingsDictionary(OD_T("Setup"), OdDbPlotSettings::createObject());
  OdDbObjectPtr pObj = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(thrownCode([&] { pObj->setXData(appData("KV_APP", 1)); }), eRegappIdNotFound);
  // The refused call must leave nothing behind.
  EXPECT_TRUE(pObj->xData().isNull());

  registerApp("KV_APP");
  // Lookup ignores case but the name is kept as given, so asking for KV_APP returns a group that
  // reads kv_app.
  pObj->setXData(appData("kv_app", 7));  // application names ignore case
  EXPECT_EQ(dump(pObj->xData(OD_T("KV_APP"))), (std::vector<std::string>{"1001:kv_app", "1070:7"}));
}

TEST_F(XDataTest, EachApplicationGroupReplacesOnlyItsOwnData) {
  registerApp("ONE");
  registerApp("TWO");
  OdDbPlotSettingsPtr p = OdDbPlotSettings::createObject();
  OdDbPlotSettingsImpl::setDatabase(p, m_pDb);  // non-resident, but checked against this database
  EXPECT_EQ(thrownCode([&] { p->setXData(appData("THREE", 1)); }), eRegappIdNotFound);

  p->setXData(chain({appData("ONE", 1), appData("TWO", 2)}));
  p->setXData(appData("TWO", 22));
  EXPECT_EQ(dump(p->xData()), (std::vector<std::string>{"1001:ONE", "1070:1", "1001:TWO", "1070:22"}));
  p->setXData(OdResBuf::newRb(1001, OdString("ONE")));  // the name alone removes the data
  EXPECT_EQ(dump(p->xData()), (std::vector<std::string>{"1001:TWO", "1070:22"}));
  EXPECT_TRUE(p->xData(OD_T("ONE")).isNull());
}

TEST_F(XDataTest, ObjectsWithoutDatabaseTakeAnyApplication) {
  OdDbPlotSettingsPtr p = OdDbPlotSettings::createObject();
  // No database is set here, unlike the test above, so there is no table to look ANY up in.
  p->setXData(appData("ANY", 3));
  EXPECT_EQ(dump(p->xData(OD_T("ANY"))), (std::vector<std::string>{"1001:ANY", "1070:3"}));

  // The answered chain is a copy.
  p->xData()->next()->setInt16(99);
  EXPECT_EQ(p->xData()->next()->getInt16(), 3);

  OdDbPlotSettingsPtr pCopy = OdDbPlotSettings::createObject();
  pCopy->copyFrom(p);
  EXPECT_EQ(dump(pCopy->xData()), dump(p->xData()));
}

TEST_F(XDataTest, UncheckedSetterSkipsTheWriteCheckButNotTheApplicationCheck) {
  const OdDbObjectId id = addToPlotSettingsDictionary(OD_T("Setup"), OdDbPlotSettings::createObject());
  OdDbObjectPtr pRead = id.safeOpenObject(OdDb::kForRead);
  EXPECT_EQ(thrownCode([&] { pRead->setXData(appData("ACAD", 1)); }), eNotOpenForWrite);
  // ACAD passes although this test registers nothing, so the fixture's database already has it;
  // NOPE below is still refused.
  OdDbPlotSettingsImpl::setXDataUnchecked(pRead.get(), appData("ACAD", 5));
  EXPECT_EQ(dump(pRead->xData()), (std::vector<std::string>{"1001:ACAD", "1070:5"}));
  EXPECT_EQ(thrownCode([&] { OdDbPlotSettingsImpl::setXDataUnchecked(pRead.get(), appData("NOPE", 1)); }),
            eRegappIdNotFound);
}

TEST(ResBufTest, ValueKindFollowsTheGroupCode) {
  EXPECT_EQ(OdResBuf::newRb(1070, 12)->getInt16(), 12);        // an int kept as 16 bits
  // 70000 is beyond the 16-bit maximum of 32767, so a value cut to 16 bits would fail here.
  EXPECT_EQ(OdResBuf::newRb(1071, OdInt32(70000))->getInt32(), 70000);
  EXPECT_EQ(OdResBuf::newRb(1040, 2.5)->getDouble(), 2.5);
  EXPECT_EQ(OdResBuf::newRb(1000, OdString("t"))->getString(), OdString("t"));
  // Getters of another kind answer 0 or empty.
  EXPECT_EQ(OdResBuf::newRb(1070, 12)->getInt32(), 0);
  EXPECT_TRUE(OdResBuf::newRb(1070, 12)->getString().isEmpty());
  EXPECT_EQ(OdResBuf::newRb(1000, OdString("t"))->getDouble(), 0.0);
  EXPECT_EQ(OdResBuf::newRb(10, OdGePoint3d(1, 2, 3))->getPoint3d(), OdGePoint3d(1, 2, 3));

  OdResBufPtr pA = OdResBuf::newRb(1000, OdString("a"));
  OdResBufPtr pC = OdResBuf::newRb(1000, OdString("c"));
  pA->setNext(pC);
  // Goes in directly after pA and keeps what followed, so a, c becomes a, b, c and pC is still the
  // tail.
  pA->insert(OdResBuf::newRb(1000, OdString("b")));
  EXPECT_EQ(dump(pA), (std::vector<std::string>{"1000:a", "1000:b", "1000:c"}));
  EXPECT_EQ(pA->last(), pC);
}

}  // namespace
