// OdSmartPtr: intrusive smart pointer over reference-counted OdRxObject classes.
// Included by RxObject.h; include that header rather than this one.
#ifndef OD_SMART_PTR_H
#define OD_SMART_PTR_H

#include <type_traits>
#include <utility>

class OdRxObject;
class OdRxClass;

// Passed with a pointer that already carries the reference the smart pointer is to own.
enum OdRxObjMod { kOdRxObjAttach };

// Answers p viewed as T (through p->queryX(T::desc())) with a reference added; null for
// null; throws OdError_NotThatKindOfClass when p is of another class. Defined in RxObject.h.
template <class T> T* odrxQueryCast(const OdRxObject* p);

template <class T> class OdSmartPtr {
public:
  typedef T element_type;

  OdSmartPtr() : m_pObject(nullptr) {}
  OdSmartPtr(const T* pObject) : m_pObject(const_cast<T*>(pObject)) { internalAddRef(); }
  OdSmartPtr(const T* pObject, OdRxObjMod) : m_pObject(const_cast<T*>(pObject)) {}
  OdSmartPtr(const OdSmartPtr& other) : m_pObject(other.m_pObject) { internalAddRef(); }
  OdSmartPtr(OdSmartPtr&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }

  // From a smart pointer of another class: an up-cast when U derives from T, otherwise a
  // checked cast through queryX (throws OdError_NotThatKindOfClass on a mismatch).
  template <class U, typename std::enable_if<!std::is_same<U, T>::value, int>::type = 0>
  OdSmartPtr(const OdSmartPtr<U>& other) : m_pObject(convert(other.get())) {}

  // From any run-time object: checked cast through queryX (T other than OdRxObject).
  template <class X = T, typename std::enable_if<!std::is_same<X, OdRxObject>::value, int>::type = 0>
  OdSmartPtr(const OdRxObject* pObject) : m_pObject(odrxQueryCast<T>(pObject)) {}

  ~OdSmartPtr() { internalRelease(); }

  OdSmartPtr& operator=(const OdSmartPtr& other) {
    assign(other.m_pObject);
    return *this;
  }
  OdSmartPtr& operator=(OdSmartPtr&& other) noexcept {
    if (this != &other) {
      internalRelease();
      m_pObject = other.m_pObject;
      other.m_pObject = nullptr;
    }
    return *this;
  }
  OdSmartPtr& operator=(const T* pObject) {
    assign(const_cast<T*>(pObject));
    return *this;
  }
  template <class U, typename std::enable_if<!std::is_same<U, T>::value, int>::type = 0>
  OdSmartPtr& operator=(const OdSmartPtr<U>& other) {
    T* p = convert(other.get());
    internalRelease();
    m_pObject = p;
    return *this;
  }

  T* get() const { return m_pObject; }
  T* operator->() const { return m_pObject; }
  T& operator*() const { return *m_pObject; }
  operator T*() const { return m_pObject; }
  bool isNull() const { return m_pObject == nullptr; }

  // Drops the reference; the pointer becomes null.
  void release() {
    internalRelease();
    m_pObject = nullptr;
  }
  // Gives up the reference without releasing it.
  T* detach() {
    T* p = m_pObject;
    m_pObject = nullptr;
    return p;
  }
  // Takes over a pointer that already carries a reference.
  void attach(const T* pObject) {
    internalRelease();
    m_pObject = const_cast<T*>(pObject);
  }

  bool operator==(const T* p) const { return m_pObject == p; }
  bool operator!=(const T* p) const { return m_pObject != p; }
  template <class U> bool operator==(const OdSmartPtr<U>& other) const { return m_pObject == other.get(); }
  template <class U> bool operator!=(const OdSmartPtr<U>& other) const { return m_pObject != other.get(); }
  bool operator<(const OdSmartPtr& other) const { return m_pObject < other.m_pObject; }

private:
  template <class U> static T* convert(U* p) {
    if constexpr (std::is_base_of<T, U>::value) {
      if (p)
        p->addRef();
      return p;
    } else {
      return odrxQueryCast<T>(p);
    }
  }
  void assign(T* p) {
    if (p != m_pObject) {
      if (p)
        p->addRef();
      internalRelease();
      m_pObject = p;
    }
  }
  void internalAddRef() {
    if (m_pObject)
      m_pObject->addRef();
  }
  void internalRelease() {
    if (m_pObject)
      m_pObject->release();
  }

  T* m_pObject;
};

#endif
