// Objects of one database opened on several threads at once: readers share objects while
// a writer opens, changes and erases others; every open answers as it would on one thread.
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbSymbolTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const int kShared = 64;   // read by every reader
const int kWritten = 64;  // opened for write, changed and half of them erased
const int kReaders = 4;
const int kRounds = 300;

class OpenThreadsTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_pDb = OdDbDatabase::createObject();
    OdDbBlockTableRecordPtr pModel = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kShared + kWritten; ++i) {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setStartPoint(OdGePoint3d(i, 0, 0));
      pLine->setEndPoint(OdGePoint3d(i, 1, 0));
      (i < kShared ? m_shared : m_written).push_back(pModel->appendOdDbEntity(pLine));
    }
  }

  OdDbDatabasePtr m_pDb;
  std::vector<OdDbObjectId> m_shared;
  std::vector<OdDbObjectId> m_written;
};

TEST_F(OpenThreadsTest, ReadersShareObjectsWhileAWriterChangesAndErasesOthers) {
  std::atomic<int> faults{0};
  auto fault = [&](bool failed) {
    if (failed)
      ++faults;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kReaders; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kShared; ++i) {
          const OdDbObjectId& id = m_shared[static_cast<std::size_t>((i + t * 7) % kShared)];
          OdDbLinePtr pLine = id.safeOpenObject();
          fault(pLine->openMode() != OdDb::kForRead);
          fault(pLine->isWriteEnabled());
          // A second open and a copy of the pointer share the open; dropping them in
          // any order leaves it open for the one still held.
          OdDbObjectPtr pAgain = id.openObject(OdDb::kForRead);
          OdDbLinePtr pCopy = pLine;
          pLine.release();
          if (round % 2)
            pAgain.release();
          try {
            fault(pCopy->startPoint().y != 0.0 || pCopy->endPoint().y != 1.0);
          } catch (const OdError&) {
            fault(true);  // read refused while a pointer of the open was held
          }
        }
      }
    });
  }
  threads.emplace_back([&] {
    for (int round = 0; round < kRounds / 10; ++round) {
      for (int i = 0; i < kWritten; ++i) {
        const OdDbObjectId& id = m_written[static_cast<std::size_t>(i)];
        if (id.isErased())
          continue;
        OdDbLinePtr pLine = id.safeOpenObject(OdDb::kForWrite);
        fault(pLine->openMode() != OdDb::kForWrite);
        pLine->setEndPoint(OdGePoint3d(i, round + 2.0, 0));
        // A read open of an object open for write does not take the write away.
        OdDbObjectPtr pRead = id.openObject(OdDb::kForRead);
        fault(pLine->openMode() != OdDb::kForWrite);
        if (round == 1 && i % 2 == 0)
          fault(pLine->erase() != eOk);
      }
    }
  });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(faults.load(), 0);

  for (const OdDbObjectId& id : m_shared) {
    OdDbObjectPtr pObj = id.openObject();
    ASSERT_FALSE(pObj.isNull());
    OdDbObject* pRaw = pObj.get();
    pObj.release();
    EXPECT_EQ(pRaw->openMode(), OdDb::kNotOpen);  // every open of every thread closed
  }
  for (int i = 0; i < kWritten; ++i) {
    const OdDbObjectId& id = m_written[static_cast<std::size_t>(i)];
    OdDbObjectPtr pObj;
    if (i % 2 == 0) {
      EXPECT_TRUE(id.isErased());
      EXPECT_TRUE(id.openObject().isNull());
      EXPECT_EQ(id.openObject(pObj), eWasErased);
      EXPECT_FALSE(id.openObject(OdDb::kForRead, true).isNull());
    } else {
      ASSERT_EQ(id.openObject(pObj), eOk);
      EXPECT_EQ(OdDbLine::cast(pObj)->endPoint().y, kRounds / 10 + 1.0);
    }
  }
}

TEST_F(OpenThreadsTest, OpensOfADeletedDatabaseAnswerNothingOnAnyThread) {
  const std::vector<OdDbObjectId> ids = m_shared;
  m_pDb.release();
  std::vector<std::thread> threads;
  std::atomic<int> opened{0};
  for (int t = 0; t < kReaders; ++t)
    threads.emplace_back([&] {
      for (const OdDbObjectId& id : ids)
        if (id.isValid() || !id.openObject().isNull() || id.database())
          ++opened;
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(opened.load(), 0);
}

// Records are numbered for the whole process: databases made on another thread take new
// blocks of records and the records of a deleted one, while readers resolve ids of a living
// database and of the deleted one.
TEST_F(OpenThreadsTest, IdsResolveWhileAnotherThreadMakesAndDeletesDatabases) {
  OdDbDatabasePtr pGone = OdDbDatabase::createObject();
  std::vector<OdDbObjectId> stale;
  {
    OdDbBlockTableRecordPtr pModel = pGone->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 3000; ++i)
      stale.push_back(pModel->appendOdDbEntity(OdDbLine::createObject()));
  }
  pGone.release();

  std::atomic<bool> done{false};
  std::thread maker([&] {
    for (int round = 0; round < 6; ++round) {
      OdDbDatabasePtr pDb = OdDbDatabase::createObject();
      OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (int i = 0; i < 2500; ++i) {
        const OdDbObjectId id = pModel->appendOdDbEntity(OdDbLine::createObject());
        if (id.database() != pDb.get() || pDb->getOdDbObjectId(id.getHandle()) != id)
          ADD_FAILURE() << "a new record does not answer for its object";
      }
    }
    done = true;
  });
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kReaders; ++t)
    readers.emplace_back([&] {
      do {
        for (const OdDbObjectId& id : stale)
          if (id.isValid() || !id.openObject().isNull() || id.database() || !id.getHandle().isNull())
            ++wrong;
        for (int i = 0; i < kShared; ++i) {
          OdDbLinePtr pLine = OdDbLine::cast(m_shared[i].openObject());
          if (pLine.isNull() || pLine->startPoint().x != i || m_pDb->getOdDbObjectId(m_shared[i].getHandle()) != m_shared[i])
            ++wrong;
        }
      } while (!done);
    });
  maker.join();
  for (std::thread& reader : readers)
    reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
