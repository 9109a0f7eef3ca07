/*
 * Checks how a database dictionary orders, finds, replaces, erases, removes and renames its
 * entries. The fixture stores a fresh dictionary in the database and holds it open for write, so a
 * test can edit it at once. Tests fill it with xrecords and keep the returned ids, which later
 * tell whether the object itself survived a change to its entry. The last test gives up the write
 * pointer first, because it needs the same dictionary open for read.
 */
#include "DbXrecord.h"
#include "OdsdkTestFixtures.h"

#include <string>
#include <vector>

namespace {

class DictionaryTest : public DatabaseTest {
protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    m_dictId = addToPlotSettingsDictionary(OD_T("Test"), OdDbDictionary::createObject());
    m_pDict = m_dictId.safeOpenObject(OdDb::kForWrite);
  }
  OdDbObjectId add(const char* name) { return m_pDict->setAt(name, OdDbXrecord::createObject()); }
  std::vector<std::string> names(OdRx::DictIterType type) const {
    std::vector<std::string> out;
    for (OdDbDictionaryIteratorPtr it = m_pDict->newIterator(type); !it->done(); it->next())
      out.push_back(it->name().toUtf8());
    return out;
  }

  OdDbObjectId m_dictId;
  OdDbDictionaryPtr m_pDict;
};

TEST_F(DictionaryTest, SortedIgnoresCaseAndCollatedKeepsInsertionOrder) {
  add("B");
  add("a");
  add("C");
  EXPECT_EQ(names(OdRx::kDictSorted), (std::vector<std::string>{"a", "B", "C"}));
  EXPECT_EQ(names(OdRx::kDictCollated), (std::vector<std::string>{"B", "a", "C"}));
  // The cast ties the sorted order to the number 1, so renumbering the enumerator breaks this line
  // even if sorting still works.
  EXPECT_EQ(names(OdRx::kDictSorted), names(static_cast<OdRx::DictIterType>(1)));
}

TEST_F(DictionaryTest, NamesAreFoundIgnoringCase) {
  const OdDbObjectId id = add("Plot A3");
  EXPECT_EQ(m_pDict->getAt(OD_T("PLOT a3")), id);
  EXPECT_TRUE(m_pDict->has(OD_T("plot A3")));
  EXPECT_TRUE(m_pDict->has(id));
  EXPECT_EQ(m_pDict->nameAt(id), OdString("Plot A3"));
  // Storing an object also makes the dictionary its owner.
  EXPECT_EQ(id.openObject()->ownerId(), m_dictId);
  EXPECT_TRUE(m_pDict->getAt(OD_T("Plot A4")).isNull());
}

TEST_F(DictionaryTest, ReplacingAnEntryErasesTheOldObject) {
  const OdDbObjectId oldId = add("Name");
  // The key differs in letter case alone, so setAt replaces the entry: a new id, but still one
  // entry.
  const OdDbObjectId newId = add("NAME");
  EXPECT_NE(oldId, newId);
  EXPECT_TRUE(oldId.isErased());
  EXPECT_FALSE(newId.isErased());
  EXPECT_EQ(m_pDict->getAt(OD_T("name")), newId);
  EXPECT_EQ(m_pDict->numEntries(), 1u);
}

TEST_F(DictionaryTest, ErasedEntriesAreInvisible) {
  const OdDbObjectId id = add("Gone");
  add("Kept");
  // The erase goes through the object and not the dictionary, which must still stop showing the
  // entry.
  id.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_TRUE(m_pDict->getAt(OD_T("Gone")).isNull());
  EXPECT_FALSE(m_pDict->has(OD_T("Gone")));
  EXPECT_FALSE(m_pDict->has(id));
  EXPECT_EQ(m_pDict->numEntries(), 1u);
  EXPECT_EQ(names(OdRx::kDictCollated), (std::vector<std::string>{"Kept"}));
  // The name can be taken again.
  const OdDbObjectId again = add("gone");
  EXPECT_EQ(m_pDict->getAt(OD_T("Gone")), again);
}

TEST_F(DictionaryTest, RemoveKeepsTheObject) {
  const OdDbObjectId id = add("Entry");
  // Removal hands back the id of the detached object, or a null id when the name is no longer
  // there.
  EXPECT_EQ(m_pDict->remove(OD_T("ENTRY")), id);
  EXPECT_FALSE(id.isErased());
  EXPECT_FALSE(m_pDict->has(OD_T("Entry")));
  EXPECT_TRUE(m_pDict->remove(OD_T("Entry")).isNull());
}

TEST_F(DictionaryTest, Renaming) {
  add("One");
  add("Two");
  EXPECT_FALSE(m_pDict->setName(OD_T("Missing"), OD_T("Three")));
  EXPECT_FALSE(m_pDict->setName(OD_T("One"), OD_T("TWO")));  // taken by another entry
  EXPECT_TRUE(m_pDict->setName(OD_T("One"), OD_T("ONE")));   // only the letter case
  EXPECT_TRUE(m_pDict->setName(OD_T("Two"), OD_T("Three")));
  // A renamed entry keeps its place in insertion order: "One" was added first, so "ONE" stays
  // ahead of "Three".
  EXPECT_EQ(names(OdRx::kDictCollated), (std::vector<std::string>{"ONE", "Three"}));
}

TEST_F(DictionaryTest, ChangesNeedAnOpenForWrite) {
  // The open mode belongs to the object, so the fixture's write pointer has to go before the
  // dictionary can count as open for read.
  m_pDict.release();
  OdDbDictionaryPtr pRead = m_dictId.safeOpenObject(OdDb::kForRead);
  EXPECT_EQ(thrownCode([&] { pRead->setAt(OD_T("x"), OdDbXrecord::createObject()); }), eNotOpenForWrite);
  // There is no entry "x", yet the call throws instead of returning a null id: the mode is checked
  // before the name.
  EXPECT_EQ(thrownCode([&] { pRead->remove(OD_T("x")); }), eNotOpenForWrite);
  EXPECT_EQ(thrownCode([&] { pRead->setName(OD_T("x"), OD_T("y")); }), eNotOpenForWrite);
}

}  // namespace
