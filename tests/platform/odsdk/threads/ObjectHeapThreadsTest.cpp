// The heap of database objects used from several threads at once: blocks of every size
// class (and past the largest) handed out, written, given back on another thread and
// handed out again; objects made on worker threads and appended to a database on another.
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbSymbolTable.h"
#include "OdTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

const int kThreads = 4;

struct Block {
  unsigned char* p;
  std::size_t size;
  unsigned char mark;
};

bool intact(const Block& b) {
  for (std::size_t i = 0; i < b.size; ++i)
    if (b.p[i] != b.mark)
      return false;
  return true;
}

Block take(std::size_t size, unsigned char mark) {
  Block b{static_cast<unsigned char*>(odrxAllocObject(size)), size, mark};
  std::memset(b.p, mark, size);
  return b;
}

TEST(ObjectHeapThreadsTest, BlocksOfEverySizeStayApartWhenGivenBackOnAnotherThread) {
  const long long before = OdTestSupport::liveAllocations();
  std::vector<std::vector<Block> > blocks(kThreads);
  std::atomic<int> damaged{0};
  auto run = [&](auto work) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back(work, t);
    for (std::thread& thread : threads)
      thread.join();
  };
  // Sizes from 1 byte to past the largest size class; every other block given back and
  // taken again, so that given-back blocks are handed out among live ones.
  run([&](int t) {
    std::vector<Block>& mine = blocks[t];
    for (int i = 0; i < 6000; ++i)
      mine.push_back(take(1 + (i * 37) % 700, static_cast<unsigned char>(t * 40 + i % 7 + 1)));
    for (std::size_t i = 0; i < mine.size(); i += 2) {
      odrxFreeObject(mine[i].p, mine[i].size);
      mine[i] = take(mine[i].size, static_cast<unsigned char>(t * 40 + 30));
    }
  });
  // Each thread checks and gives back another thread's blocks, every other one, then the
  // rest from a third thread.
  auto giveBack = [&](std::vector<Block>& theirs, std::size_t first) {
    for (std::size_t i = first; i < theirs.size(); i += 2) {
      if (!intact(theirs[i]))
        ++damaged;
      odrxFreeObject(theirs[i].p, theirs[i].size);
    }
  };
  run([&](int t) { giveBack(blocks[(t + 1) % kThreads], 0); });
  run([&](int t) { giveBack(blocks[(t + 2) % kThreads], 1); });
  EXPECT_EQ(damaged.load(), 0);
  EXPECT_EQ(OdTestSupport::liveAllocations(), before);
}

TEST(ObjectHeapThreadsTest, ObjectsMadeOnWorkersAreAppendedOnOneThreadAndFreedWithTheDatabase) {
  const long long before = OdTestSupport::liveAllocations();
  const int kEach = 3000;
  {
    std::vector<std::vector<OdDbEntityPtr> > made(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
      workers.emplace_back([&made, t] {
        for (int i = 0; i < kEach; ++i) {
          const double x = t * kEach + i;
          if (i % 2) {
            OdDbLinePtr pLine = OdDbLine::createObject();
            pLine->setStartPoint(OdGePoint3d(x, 0, 0));
            pLine->setEndPoint(OdGePoint3d(x, 1, 0));
            made[t].push_back(pLine);
          } else {
            OdDbCirclePtr pCircle = OdDbCircle::createObject();
            pCircle->setCenter(OdGePoint3d(x, 0, 0));
            pCircle->setRadius(x + 1);
            made[t].push_back(pCircle);
          }
        }
      });
    for (std::thread& worker : workers)
      worker.join();

    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    std::vector<OdDbObjectId> ids;
    {
      OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (auto& list : made)
        for (OdDbEntityPtr& pEntity : list)
          ids.push_back(pModel->appendOdDbEntity(pEntity));
    }
    made.clear();
    for (std::size_t n = 0; n < ids.size(); ++n) {
      const double x = static_cast<double>(n);
      OdDbObjectPtr pObj = ids[n].safeOpenObject();
      if (n % 2) {
        ASSERT_EQ(OdDbLine::cast(pObj)->startPoint().x, x);
      } else {
        ASSERT_EQ(OdDbCircle::cast(pObj)->radius(), x + 1);
      }
    }
  }
  EXPECT_EQ(OdTestSupport::liveAllocations(), before);
}

}  // namespace
