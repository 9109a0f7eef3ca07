// OdRxObjectImpl (heap objects with a real reference count) and OdStaticRxObject
// (objects whose lifetime is managed elsewhere). Included by RxObject.h.
#ifndef RX_OBJECT_IMPL_H
#define RX_OBJECT_IMPL_H

#include <atomic>
#include <new>

#define ODRX_HEAP_OPERATORS()                                                 \
  void* operator new(size_t s) { return ::odrxAlloc(s); }                     \
  void operator delete(void* p) { ::odrxFree(p); }                            \
  void* operator new[](size_t s) { return ::odrxAlloc(s); }                   \
  void operator delete[](void* p) { ::odrxFree(p); }                          \
  void* operator new(size_t, void* p) { return p; }                           \
  void operator delete(void*, void*) {}

// Classes that need to learn when a reference goes (database objects close themselves
// when the last opened pointer is dropped) provide "void odrxRefsDropped(long remaining)".
template <class T, class = void> struct OdRxHasRefsDropped : std::false_type {};
template <class T>
struct OdRxHasRefsDropped<T, decltype(std::declval<T&>().odrxRefsDropped(0L))> : std::true_type {};

template <class T, class TInterface = T> class OdRxObjectImpl : public T {
public:
  OdRxObjectImpl() : m_nRefCounter(1) {}

  ODRX_HEAP_OPERATORS()

  // A new object whose one reference the answered pointer owns.
  static OdSmartPtr<TInterface> createObject() {
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl<T, TInterface>), kOdRxObjAttach);
  }

  void addRef() override { ++m_nRefCounter; }
  void release() override {
    const long remaining = --m_nRefCounter;
    if (remaining == 0) {
      delete this;
      return;
    }
    if constexpr (OdRxHasRefsDropped<T>::value)
      this->odrxRefsDropped(remaining);
  }
  long numRefs() const override { return m_nRefCounter; }

private:
  std::atomic<long> m_nRefCounter;
};

template <class T> class OdStaticRxObject : public T {
public:
  OdStaticRxObject() = default;
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
};

#endif
