#include "DbInternals.h"

#include <cstdlib>
#include <new>

OdDbStubBlock g_odDbStubBlocks[kMaxStubBlocks];

namespace {

// Blocks of records no database holds. They are never freed: an id may point into one at
// any time, so a record must stay readable for as long as the process runs.
struct FreeBlocks {
  std::mutex lock;
  std::vector<OdDbStub*> blocks;
  std::size_t made = 0;  // blocks made so far
};

FreeBlocks& freeBlocks() {
  static FreeBlocks* blocks = new FreeBlocks;  // never destroyed: ids may outlive statics
  return *blocks;
}

}  // namespace

OdDbStub* OdDbStubPool::takeBlock() {
  FreeBlocks& pool = freeBlocks();
  std::lock_guard<std::mutex> lock(pool.lock);
  if (!pool.blocks.empty()) {
    OdDbStub* block = pool.blocks.back();
    pool.blocks.pop_back();
    g_odDbStubBlocks[block->m_index / kBlockSize].database.store(m_pDb, std::memory_order_release);
    return block;
  }
  const std::size_t number = pool.made + 1;  // block 0 stays unmade: no record numbered 0
  if (number >= kMaxStubBlocks)
    throw std::bad_alloc();
  void* memory = std::malloc(kBlockSize * sizeof(OdDbStub));
  if (!memory)
    throw std::bad_alloc();
  OdDbStub* block = static_cast<OdDbStub*>(memory);
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    new (block + i) OdDbStub;
    block[i].m_index = static_cast<OdUInt32>(number * kBlockSize + i);
  }
  g_odDbStubBlocks[number].database.store(m_pDb, std::memory_order_release);
  g_odDbStubBlocks[number].stubs.store(block, std::memory_order_release);
  pool.made = number;
  return block;
}

void OdDbStubPool::clear() {
  for (OdDbStub* block : m_blocks)
    g_odDbStubBlocks[block->m_index / kBlockSize].database.store(nullptr, std::memory_order_release);
  forEach([](OdDbStub& stub) {
    stub.m_pObject = nullptr;
    stub.m_handle = 0;
    // Generation 0 is never a record's: a default id (null record) is not mistaken for one.
    const OdUInt32 next = stub.m_generation.load(std::memory_order_relaxed) + 1;
    stub.m_generation.store(next == 0 ? 1 : next, std::memory_order_relaxed);
  });
  if (!m_blocks.empty()) {
    FreeBlocks& pool = freeBlocks();
    std::lock_guard<std::mutex> lock(pool.lock);
    pool.blocks.insert(pool.blocks.end(), m_blocks.begin(), m_blocks.end());
  }
  m_blocks.clear();
  m_used = 0;
}

static_assert(sizeof(OdDbStub) == 24, "a record is three words: a drawing has one for every object");
