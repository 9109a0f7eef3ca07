/*
 * Checks the array's copy-on-write buffers, its editing operations, its index checks and the
 * release of its memory. Copies share one buffer, seen by comparing getPtr(), until non-const
 * access gives the writer its own. Tests therefore use const arrays where sharing must last, and
 * compare with a newly built abc() to see that an original is unchanged.
 */
#include "OdArray.h"
#include "OdString.h"
#include "OdTestSupport.h"
#include "RxObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

typedef OdArray<OdString> StringArray;

// Builds a new array on each call, so a comparison with it is by content and not by a shared
// buffer.
StringArray abc() { return StringArray{OdString("a"), OdString("b"), OdString("c")}; }

TEST(OdArrayTest, CopiesShareTheBufferUntilRead) {
  // Const matters here: on a non-const array, operator[], at and begin would pick the overloads
  // that detach.
  const StringArray original = abc();
  const StringArray copy(original);
  EXPECT_EQ(original.getPtr(), copy.getPtr());
  // Reading through the const interface keeps the sharing.
  EXPECT_EQ(copy[1], OdString("b"));
  EXPECT_EQ(copy.at(2), OdString("c"));
  EXPECT_EQ(*copy.begin(), OdString("a"));
  EXPECT_EQ(original.getPtr(), copy.getPtr());
}

// Each non-const access takes a private buffer and leaves the other copy as it was.
TEST(OdArrayTest, EveryWriteDetachesTheWriterOnly) {
  // The lambdas take a non-const array to select the writing overloads. Each must also change the
  // content of "a", "b", "c", since the loop expects the copy to differ from abc() afterwards.
  const std::pair<const char*, std::function<void(StringArray&)>> writes[] = {
      {"operator[]", [](StringArray& a) { a[0] = OdString("x"); }},
      {"at", [](StringArray& a) { a.at(1) = OdString("x"); }},
      {"setAt", [](StringArray& a) { a.setAt(2, OdString("x")); }},
      {"append", [](StringArray& a) { a.append(OdString("x")); }},
      {"insertAt", [](StringArray& a) { a.insertAt(0, OdString("x")); }},
      {"removeAt", [](StringArray& a) { a.removeAt(1); }},
      {"clear", [](StringArray& a) { a.clear(); }},
      {"resize", [](StringArray& a) { a.resize(1); }},
      {"begin", [](StringArray& a) { *a.begin() = OdString("x"); }},
      {"asArrayPtr", [](StringArray& a) { a.asArrayPtr()[0] = OdString("x"); }},
      {"reverse", [](StringArray& a) { a.reverse(); }},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.first);
    const StringArray original = abc();
    StringArray copy(original);
    write.second(copy);
    EXPECT_EQ(original, abc());
    EXPECT_NE(original.getPtr(), copy.getPtr());
    EXPECT_FALSE(copy == abc());
  }
}

TEST(OdArrayTest, AssignmentAcrossAllocatorTagsSharesTheBuffer) {
  // The two arrays differ in their allocator argument, yet the assignment must share the buffer
  // and not copy the elements.
  OdArray<int, OdMemoryAllocator<int>> a{1, 2, 3};
  OdArray<int> b;
  b = a;
  EXPECT_EQ(a.getPtr(), b.getPtr());
  b[0] = 9;
  EXPECT_EQ(a[0], 1);
}

TEST(OdArrayTest, EditingOperations) {
  StringArray a = abc();
  EXPECT_EQ(a.append(OdString("d")), 3u);
  a.insertAt(4, OdString("e"));  // at the end is allowed
  a.insertAt(1, OdString("ab"));
  EXPECT_EQ(a, (StringArray{"a", "ab", "b", "c", "d", "e"}));
  EXPECT_TRUE(a.remove(OdString("c")));
  EXPECT_FALSE(a.remove(OdString("zz")));
  a.removeFirst();
  a.removeLast();
  // Of the six elements, remove took "c", then "a" and "e" went from the ends.
  EXPECT_EQ(a, (StringArray{"ab", "b", "d"}));
  StringArray::size_type index = 0;
  EXPECT_TRUE(a.find(OdString("d"), index));
  EXPECT_EQ(index, 2u);
  // The search starts at index 1, but "ab" stands at 0.
  EXPECT_FALSE(a.find(OdString("ab"), index, 1));
  a.resize(5, OdString("z"));
  EXPECT_EQ(a.last(), OdString("z"));
  EXPECT_EQ(a.size(), 5u);
  // Appending an element of the array itself while it grows.
  StringArray b{"q"};
  // The argument refers into the buffer that append may replace, so its value must outlive the old
  // buffer. One element plus 20 appends gives 21.
  for (int i = 0; i < 20; ++i)
    b.append(b[0]);
  EXPECT_EQ(b.size(), 21u);
  EXPECT_EQ(b.last(), OdString("q"));
}

TEST(OdArrayTest, OutOfRangeThrowsInvalidIndex) {
  StringArray a = abc();
  const auto expectInvalidIndex = [](const std::function<void()>& f) {
    try {
      f();
      // Reached when nothing was thrown; it records a failure and lets the remaining checks run.
      ADD_FAILURE() << "no exception";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidIndex);
    }
  };
  // Size is 3, so inserting at 3 would be allowed and 4 is the first bad index. For the calls on
  // existing elements below, 3 is already out of range.
  expectInvalidIndex([&] { a.insertAt(4, OdString("x")); });
  expectInvalidIndex([&] { a.removeAt(3); });
  expectInvalidIndex([&] { a.at(3); });
  expectInvalidIndex([&] { a.setAt(3, OdString("x")); });
  expectInvalidIndex([&] { StringArray().removeLast(); });
  EXPECT_EQ(a, abc());
}

TEST(OdArrayTest, BuffersAndElementsAreFreed) {
  const long long before = OdTestSupport::liveAllocations();
  {
    OdArray<OdRxObjectPtr> pointers;
    OdRxObjectPtr pClassRecord(OdRxObject::desc());
    const long refs = pClassRecord->numRefs();
    pointers.resize(10, pClassRecord);
    EXPECT_EQ(pClassRecord->numRefs(), refs + 10);
    OdArray<OdRxObjectPtr> copy(pointers);
    copy.removeAt(0);  // the copy holds its own references now
    // The shared copy added no references. Detaching gives it nine of its own after the removal,
    // and 10 + 9 = 19.
    EXPECT_EQ(pClassRecord->numRefs(), refs + 19);
  }
  // Compared outside the block, once the arrays and the pointer have been destroyed.
  EXPECT_EQ(OdTestSupport::liveAllocations(), before);
}

}  // namespace
