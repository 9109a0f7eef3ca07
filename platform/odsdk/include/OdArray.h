// OdArray: a copy-on-write array. Copies share one buffer until one of them is written
// through any non-const access (non-const operator[], at, setAt, append, insertAt,
// removeAt, clear, resize, non-const begin/end/first/last, asArrayPtr); the writer then
// takes a private copy and the other copies keep the old contents.
#ifndef OD_ARRAY_H
#define OD_ARRAY_H

#include "OdAlloc.h"
#include "OdError.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <new>
#include <utility>

// Allocator tags. Both behave the same here: elements are constructed, copied and
// destroyed as objects.
template <class T> class OdObjectsAllocator {};
template <class T> class OdMemoryAllocator {};
template <class T> class OdPlainObjectsAllocator {};

// The shared header in front of every array buffer.
struct alignas(std::max_align_t) OdArrayBuffer {
  // The number of arrays holding this buffer. The array that takes it to zero destroys the
  // elements and frees the block.
  std::atomic<int> m_nRefCounter;
  // The number of constructed elements. Slots from here up to m_nAllocated are raw memory, so they
  // are filled with placement new, not assignment.
  unsigned int m_nLength;
  unsigned int m_nAllocated;
};

// Holds one pointer to a counted buffer, so copying an array costs a counter increment. The tag A
// only makes a distinct type and never affects the buffer.
template <class T, class A = OdObjectsAllocator<T> > class OdArray {
public:
  typedef unsigned int size_type;
  typedef T value_type;
  // Iterators are plain pointers into the buffer, so a call that reallocates leaves earlier ones
  // stale.
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef T& reference;
  typedef const T& const_reference;

  OdArray() : m_pBuffer(nullptr) {}
  // Sets capacity only: OdArray<int> a(5) has size 0, while OdArray<int> a{5} takes the list
  // constructor and holds one element, 5.
  explicit OdArray(size_type physicalLength) : m_pBuffer(nullptr) { reserve(physicalLength); }
  OdArray(std::initializer_list<T> values) : m_pBuffer(nullptr) {
    reserve(static_cast<size_type>(values.size()));
    for (const T& v : values)
      push_back(v);
  }
  OdArray(const OdArray& other) : m_pBuffer(other.m_pBuffer) { addRefBuffer(); }
  OdArray(OdArray&& other) noexcept : m_pBuffer(other.m_pBuffer) { other.m_pBuffer = nullptr; }
  // Arrays of the same element type share their buffer whatever the allocator tag.
  template <class A2> OdArray(const OdArray<T, A2>& other) : m_pBuffer(other.m_pBuffer) { addRefBuffer(); }
  ~OdArray() { releaseBuffer(m_pBuffer); }

  OdArray& operator=(const OdArray& other) {
    share(other.m_pBuffer);
    return *this;
  }
  OdArray& operator=(OdArray&& other) noexcept {
    // Without this test a self-move would release the buffer and leave the array empty.
    if (this != &other) {
      releaseBuffer(m_pBuffer);
      m_pBuffer = other.m_pBuffer;
      other.m_pBuffer = nullptr;
    }
    return *this;
  }
  template <class A2> OdArray& operator=(const OdArray<T, A2>& other) {
    share(other.m_pBuffer);
    return *this;
  }

  size_type size() const { return m_pBuffer ? m_pBuffer->m_nLength : 0; }
  size_type length() const { return size(); }
  size_type logicalLength() const { return size(); }
  size_type capacity() const { return m_pBuffer ? m_pBuffer->m_nAllocated : 0; }
  size_type physicalLength() const { return capacity(); }
  bool isEmpty() const { return size() == 0; }
  bool empty() const { return size() == 0; }

  // Also takes a private copy when the buffer is shared, even if n is already covered. It never
  // drops elements, since the new capacity is at least size().
  void reserve(size_type n) {
    if (n > capacity() || isShared())
      reallocate(std::max(n, size()));
  }
  OdArray& setPhysicalLength(size_type n) {
    if (n < size())
      resize(n);
    // Always reallocates to exactly n, so this can shrink the capacity. The resize above has to
    // come first, because reallocate carries over size() elements and needs room for them.
    reallocate(n);
    return *this;
  }
  void resize(size_type n) { resizeWith(n, nullptr); }
  void resize(size_type n, const T& value) {
    // value may refer to an element of this array, which a reallocation or a shrink would destroy.
    const T copy(value);
    resizeWith(n, &copy);
  }
  OdArray& setLogicalLength(size_type n) {
    resize(n);
    return *this;
  }

  // Appends and answers the new element's index.
  size_type append(const T& value) {
    T copy(value);  // value may live in this array
    makeWritable(size() + 1);
    // The length goes up only after construction succeeds, so a throwing constructor leaves the
    // array's length as it was.
    new (data() + m_pBuffer->m_nLength) T(std::move(copy));
    return m_pBuffer->m_nLength++;
  }
  // Appends a default element and answers an iterator to it.
  iterator append() {
    makeWritable(size() + 1);
    new (data() + m_pBuffer->m_nLength) T();
    ++m_pBuffer->m_nLength;
    return end() - 1;
  }
  OdArray& append(const OdArray& other) {
    const OdArray copy(other);  // keeps the source alive when other is this array
    // One reallocation up front serves the whole loop. Appending [1,2] to itself reserves 4 slots
    // while copy still holds the old two elements, giving [1,2,1,2].
    reserve(size() + copy.size());
    for (const T& v : copy)
      append(v);
    return *this;
  }
  void push_back(const T& value) { append(value); }

  // Throws OdError_InvalidIndex when index > size().
  OdArray& insertAt(size_type index, const T& value) {
    if (index > size())
      throw OdError_InvalidIndex();
    append(value);
    // The new element sits at the end and is rotated into place: inserting x at 1 in [a,b,c] goes
    // through [a,b,c,x] to [a,x,b,c].
    std::rotate(data() + index, data() + size() - 1, data() + size());
    return *this;
  }
  iterator insert(iterator before, const T& value) {
    // The position is kept as an index because the insertion may move the elements to another
    // buffer. before must point into the current one.
    const size_type index = static_cast<size_type>(before - begin_const());
    insertAt(index, value);
    return data() + index;
  }
  // Throws OdError_InvalidIndex when out of range.
  OdArray& removeAt(size_type index) {
    if (index >= size())
      throw OdError_InvalidIndex();
    makeWritable(size());
    T* p = data();
    // Moves the tail down one place, which leaves a spare last slot to destroy. Removing index 1
    // of [a,b,c,d] gives [a,c,d] and a moved-from fourth slot.
    std::move(p + index + 1, p + size(), p + index);
    p[size() - 1].~T();
    --m_pBuffer->m_nLength;
    return *this;
  }
  iterator erase(iterator where) {
    const size_type index = static_cast<size_type>(where - begin_const());
    removeAt(index);
    return data() + index;
  }
  OdArray& removeFirst() { return removeAt(0); }
  // On an empty array size() - 1 wraps to the largest unsigned value, so removeAt throws
  // OdError_InvalidIndex.
  OdArray& removeLast() { return removeAt(size() - 1); }
  // Removes the first element equal to value.
  bool remove(const T& value, size_type start = 0) {
    size_type index = 0;
    if (!find(value, index, start))
      return false;
    removeAt(index);
    return true;
  }
  OdArray& clear() {
    // A shared buffer is just let go, without copying elements, and the capacity becomes 0. A
    // private one is kept with its capacity for reuse.
    if (isShared()) {
      releaseBuffer(m_pBuffer);
      m_pBuffer = nullptr;
    } else if (m_pBuffer) {
      destroy(data(), m_pBuffer->m_nLength);
      m_pBuffer->m_nLength = 0;
    }
    return *this;
  }
  void swap(OdArray& other) noexcept { std::swap(m_pBuffer, other.m_pBuffer); }

  const T& operator[](size_type i) const { return data()[i]; }
  // No range check. Even a read through a non-const array unshares the buffer. Don't keep the
  // reference across a later copy of the array, since a write through it would then reach both.
  T& operator[](size_type i) {
    makeWritable(size());
    return data()[i];
  }
  const T& at(size_type i) const {
    checkIndex(i);
    return data()[i];
  }
  T& at(size_type i) {
    // Checked before makeWritable, so a bad index throws without copying a shared buffer.
    checkIndex(i);
    makeWritable(size());
    return data()[i];
  }
  const T& getAt(size_type i) const { return at(i); }
  OdArray& setAt(size_type i, const T& value) {
    checkIndex(i);
    T copy(value);
    makeWritable(size());
    data()[i] = std::move(copy);
    return *this;
  }
  const T& first() const { return at(0); }
  T& first() { return at(0); }
  const T& last() const { return at(size() - 1); }
  T& last() { return at(size() - 1); }

  // foundAt is left untouched when nothing matches, and a start past the end simply answers false.
  bool find(const T& value, size_type& foundAt, size_type start = 0) const {
    for (size_type i = start; i < size(); ++i) {
      if (data()[i] == value) {
        foundAt = i;
        return true;
      }
    }
    return false;
  }
  bool contains(const T& value, size_type start = 0) const {
    size_type index = 0;
    return find(value, index, start);
  }

  const_iterator begin() const { return begin_const(); }
  const_iterator end() const { return begin_const() + size(); }
  // Whichever of begin() and end() runs first unshares the buffer. The other then finds it private
  // and does not reallocate, so both point into the same buffer.
  iterator begin() {
    makeWritable(size());
    return data();
  }
  iterator end() {
    makeWritable(size());
    return data() + size();
  }

  // The buffer, read-only; copies that share a buffer answer the same pointer.
  const T* getPtr() const { return begin_const(); }
  const T* asArrayPtr() const { return begin_const(); }
  T* asArrayPtr() {
    makeWritable(size());
    return data();
  }

  bool operator==(const OdArray& other) const {
    if (size() != other.size())
      return false;
    for (size_type i = 0; i < size(); ++i)
      if (!(data()[i] == other.data()[i]))
        return false;
    return true;
  }
  bool operator!=(const OdArray& other) const { return !(*this == other); }

  OdArray& reverse() {
    if (size() > 1) {
      makeWritable(size());
      std::reverse(data(), data() + size());
    }
    return *this;
  }

private:
  template <class, class> friend class OdArray;

  // Elements start right after the header, whose alignment suits element types aligned up to
  // std::max_align_t.
  T* data() const { return m_pBuffer ? reinterpret_cast<T*>(m_pBuffer + 1) : nullptr; }
  const T* begin_const() const { return data(); }
  bool isShared() const { return m_pBuffer && m_pBuffer->m_nRefCounter.load() > 1; }
  void checkIndex(size_type i) const {
    if (i >= size())
      throw OdError_InvalidIndex();
  }
  void addRefBuffer() {
    if (m_pBuffer)
      ++m_pBuffer->m_nRefCounter;
  }
  void share(OdArrayBuffer* pBuffer) {
    if (pBuffer == m_pBuffer)
      return;
    // Counted before the old buffer is released, because destroying the old elements could drop
    // the last other holder of the new buffer.
    if (pBuffer)
      ++pBuffer->m_nRefCounter;
    releaseBuffer(m_pBuffer);
    m_pBuffer = pBuffer;
  }
  static void destroy(T* p, size_type n) {
    for (size_type i = 0; i < n; ++i)
      p[i].~T();
  }
  static void releaseBuffer(OdArrayBuffer* pBuffer) {
    // The decrement and test are one atomic step, so exactly one holder sees zero and frees the
    // buffer.
    if (pBuffer && --pBuffer->m_nRefCounter == 0) {
      destroy(reinterpret_cast<T*>(pBuffer + 1), pBuffer->m_nLength);
      pBuffer->~OdArrayBuffer();
      ::odrxFree(pBuffer);
    }
  }
  // A private buffer of capacity n (n >= size()) holding the current elements.
  void reallocate(size_type n) {
    if (n == 0 && !m_pBuffer)
      return;
    void* pMem = ::odrxAlloc(sizeof(OdArrayBuffer) + sizeof(T) * static_cast<size_t>(n));
    OdArrayBuffer* pNew = new (pMem) OdArrayBuffer;
    pNew->m_nRefCounter = 1;
    pNew->m_nLength = 0;
    pNew->m_nAllocated = n;
    T* pDst = reinterpret_cast<T*>(pNew + 1);
    const size_type len = size();
    // Elements of a shared buffer must be copied, as other arrays still read them. Those of a
    // private buffer can be moved out.
    const bool shared = isShared();
    try {
      for (size_type i = 0; i < len; ++i) {
        if (shared)
          new (pDst + i) T(data()[i]);
        else
          new (pDst + i) T(std::move(data()[i]));
        // Kept in step with construction, so if a copy throws, releaseBuffer destroys just the
        // elements already built.
        pNew->m_nLength = i + 1;
      }
    } catch (...) {
      releaseBuffer(pNew);
      throw;
    }
    releaseBuffer(m_pBuffer);
    m_pBuffer = pNew;
  }
  // Makes the buffer private and able to hold minCapacity elements.
  void makeWritable(size_type minCapacity) {
    // Lets begin(), end() and the like run on an empty array without allocating.
    if (!m_pBuffer && minCapacity == 0)
      return;
    if (isShared() || minCapacity > capacity()) {
      // When the buffer is merely shared, the private copy is sized to the contents and spare
      // capacity is not carried over. When room is short it grows by half plus 4, so appending one
      // by one gives capacities 4, 10, 19.
      size_type n = std::max(minCapacity, size());
      if (minCapacity > capacity())
        n = std::max(n, capacity() + capacity() / 2 + 4);
      reallocate(n);
    }
  }
  void resizeWith(size_type n, const T* pValue) {
    const size_type len = size();
    if (n == len)
      return;
    // Shrinking a shared array copies all its elements first, then destroys the surplus in the
    // private copy. The other holders keep theirs.
    makeWritable(n);
    T* p = data();
    if (n < len) {
      destroy(p + n, len - n);
    } else {
      for (size_type i = len; i < n; ++i) {
        if (pValue)
          new (p + i) T(*pValue);
        else
          new (p + i) T();
        // Updated per element, so a constructor that throws midway leaves a length that counts
        // only finished elements.
        m_pBuffer->m_nLength = i + 1;
      }
    }
    m_pBuffer->m_nLength = n;
  }

  // Null until something is allocated. An empty array may have either no buffer or one of length
  // 0, so emptiness is tested by size().
  OdArrayBuffer* m_pBuffer;
};

#endif
