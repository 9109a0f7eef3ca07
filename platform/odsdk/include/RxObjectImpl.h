// OdRxObjectImpl (heap objects with a real reference count) and OdStaticRxObject
// (objects whose lifetime is managed elsewhere). Included by RxObject.h.
#ifndef RX_OBJECT_IMPL_H
#define RX_OBJECT_IMPL_H

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#define ODRX_HEAP_OPERATORS()                                                 \
  void* operator new(size_t s) { return ::odrxAlloc(s); }                     \
  void operator delete(void* p) { ::odrxFree(p); }                            \
  void* operator new[](size_t s) { return ::odrxAlloc(s); }                   \
  void operator delete[](void* p) { ::odrxFree(p); }                          \
  void* operator new(size_t, void* p) { return p; }                           \
  void operator delete(void*, void*) {}

// Classes that keep their own reference count (database objects keep it in one word with
// their open state, so that an open and its close are each one atomic step) provide
// "void odrxOwnAddRef()", "bool odrxOwnRelease()" (true: the last reference went) and
// "long odrxOwnNumRefs() const"; a new object holds one reference.
template <class T, class = void> struct OdRxCountsOwnRefs : std::false_type {};
template <class T>
struct OdRxCountsOwnRefs<T, decltype(std::declval<T&>().odrxOwnAddRef())> : std::true_type {};

struct OdRxRefCounter {
  std::atomic<long> m_nRefCounter{1};
};
struct OdRxNoRefCounter {};

template <class T, class TInterface = T>
class OdRxObjectImpl : public T,
                       private std::conditional<OdRxCountsOwnRefs<T>::value, OdRxNoRefCounter, OdRxRefCounter>::type {
  static constexpr bool kFromObjectHeap = OdRxCountsOwnRefs<T>::value && alignof(T) <= 8;

public:
  OdRxObjectImpl() = default;

  // Database objects (which count their own references) come from the heap of objects,
  // which is told each block's size when it is given back; other objects from odrxAlloc.
  void* operator new(size_t s) {
    if constexpr (kFromObjectHeap)
      return ::odrxAllocObject(s);
    else
      return ::odrxAlloc(s);
  }
  void operator delete(void* p, size_t s) {
    if constexpr (kFromObjectHeap)
      ::odrxFreeObject(p, s);
    else
      ::odrxFree(p);
  }
  void* operator new[](size_t s) { return ::odrxAlloc(s); }
  void operator delete[](void* p) { ::odrxFree(p); }
  void* operator new(size_t, void* p) { return p; }
  void operator delete(void*, void*) {}

  // A new object whose one reference the answered pointer owns.
  static OdSmartPtr<TInterface> createObject() {
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl<T, TInterface>), kOdRxObjAttach);
  }

  void addRef() override {
    if constexpr (OdRxCountsOwnRefs<T>::value)
      this->odrxOwnAddRef();
    else
      ++this->m_nRefCounter;
  }
  void release() override {
    if constexpr (OdRxCountsOwnRefs<T>::value) {
      if (this->odrxOwnRelease())
        delete this;
    } else if (--this->m_nRefCounter == 0) {
      delete this;
    }
  }
  long numRefs() const override {
    if constexpr (OdRxCountsOwnRefs<T>::value)
      return this->odrxOwnNumRefs();
    else
      return this->m_nRefCounter;
  }
};

template <class T> class OdStaticRxObject : public T {
public:
  OdStaticRxObject() = default;
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
};

#endif
