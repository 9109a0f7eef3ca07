// Run-time classes: OdRxObject (the root of every reference-counted SDK object),
// OdRxClass (class records and protocol extensions), OdSmartPtr, OdRxObjectImpl,
// OdStaticRxObject and the macros that give a class its run-time class members.
#ifndef RX_OBJECT_H
#define RX_OBJECT_H

#include "OdAlloc.h"
#include "OdError.h"
#include "OdString.h"
#include "OdaCommon.h"
#include "SmartPtr.h"

namespace OdRx {
enum Ordering { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };
}

class OdRxObject {
protected:
  OdRxObject() = default;
  OdRxObject(const OdRxObject&) = default;
  OdRxObject& operator=(const OdRxObject&) = default;

public:
  virtual ~OdRxObject();

  // This object viewed as pClass, or the protocol extension for pClass registered on its
  // class (or a parent class); answered with a reference added, null when there is none.
  virtual OdRxObject* queryX(const OdRxClass* pClass) const;
  // queryX that throws OdError_NotThatKindOfClass instead of answering null.
  virtual OdRxObject* x(const OdRxClass* pClass) const;
  virtual OdRxClass* isA() const;
  virtual void addRef() = 0;
  virtual void release() = 0;
  virtual long numRefs() const;
  // isA()->create() followed by copyFrom(this); null when the class has no creation function.
  virtual OdSmartPtr<OdRxObject> clone() const;
  // Throws OdError(eNotApplicable) here; classes with data override it.
  virtual void copyFrom(const OdRxObject* pSource);
  virtual int comparedTo(const OdRxObject* pOther) const;  // an OdRx::Ordering; kNotOrderable here
  virtual bool isEqualTo(const OdRxObject* pOther) const;  // identity here

  bool isKindOf(const OdRxClass* pClass) const;
  static OdRxClass* desc();
  static OdSmartPtr<OdRxObject> cast(const OdRxObject* pObject);
};

typedef OdSmartPtr<OdRxObject> OdRxObjectPtr;

#include "RxClass.h"

template <class T> T* odrxQueryCast(const OdRxObject* p) {
  if (!p)
    return nullptr;
  OdRxObject* pX = p->queryX(T::desc());
  if (!pX)
    throw OdError_NotThatKindOfClass(p->isA(), T::desc());
  return static_cast<T*>(pX);
}

#include "RxObjectImpl.h"

// ---------------------------------------------------------------------------------------
// Run-time class members.
//
// In the class body:   ODRX_DECLARE_MEMBERS(ClassName);
// In one source file, one of:
//   ODRX_NO_CONS_DEFINE_MEMBERS(ClassName, ParentClass)   no creation function
//   ODRX_CONS_DEFINE_MEMBERS(ClassName, ParentClass, DOCREATE)
//       DOCREATE is a macro taking the class name and giving a smart pointer to a new
//       object, e.g. RXIMPL_CONSTR (OdRxObjectImpl<ClassName>::createObject()).
//   ODRX_DEFINE_MEMBERS(ClassName, ParentClass, PSEUDO_CONSTRUCTOR)
//       PSEUDO_CONSTRUCTOR is an OdPseudoConstructorType function (not
//       ClassName::pseudoConstructor itself) or 0 for none.
//
// The members: desc()/isA() answer the class record (null while unregistered); queryX
// answers this object for its own record, else the extension registered on its record,
// else the parent's queryX; cast() answers null on a mismatch; createObject() makes an
// object through the record (OdError(eClassNotRegistered) while unregistered,
// OdError_NotThatKindOfClass when the record makes something else); rxInit() registers
// the record with newOdRxClass (a second call fails an assertion "Class [Name] is already
// initialized." and throws OdError(eClassAlreadyRegistered)); rxUninit() deletes it (when
// unregistered: assertion "Class [Name] is not initialized yet." and
// OdError(eClassNotRegistered)).
// ---------------------------------------------------------------------------------------

#define RXIMPL_CONSTR(ClassName) OdRxObjectImpl<ClassName>::createObject()

#define ODRX_DECLARE_MEMBERS(ClassName)                                                   \
protected:                                                                                \
  static OdRxClass* g_pDesc;                                                              \
                                                                                          \
public:                                                                                   \
  static OdRxClass* desc();                                                               \
  OdRxClass* isA() const override;                                                        \
  OdRxObject* queryX(const OdRxClass* pClass) const override;                             \
  static OdSmartPtr<ClassName> cast(const OdRxObject* pObject);                           \
  static OdSmartPtr<ClassName> createObject();                                            \
  static OdRxObject* pseudoConstructor();                                                 \
  static void rxInit();                                                                   \
  static void rxInit(AppNameChangeFuncPtr pAppNameChangeCallback);                        \
  static void rxUninit()

// Helpers behind the macros (not for direct use).
OdRxObject* odrxQueryXOwn(const OdRxObject* pThis, const OdRxClass* pOwnClass, const OdRxClass* pAsked);
void odrxInitClass(OdRxClass*& pDesc, const char* className, OdRxClass* pParent, OdPseudoConstructorType pConstr,
                   AppNameChangeFuncPtr pAppNameChange, const char* fileName, int nLine);
void odrxUninitClass(OdRxClass*& pDesc, const char* className, const char* fileName, int nLine);
OdRxObject* odrxCreateThroughClass(const OdRxClass* pDesc);

#define ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                  \
  OdRxClass* ClassName::g_pDesc = 0;                                                      \
  OdRxClass* ClassName::desc() { return g_pDesc; }                                        \
  OdRxClass* ClassName::isA() const { return g_pDesc; }                                   \
  OdRxObject* ClassName::queryX(const OdRxClass* pClass) const {                          \
    OdRxObject* pX = ::odrxQueryXOwn(this, g_pDesc, pClass);                              \
    return pX ? pX : ParentClass::queryX(pClass);                                         \
  }                                                                                       \
  OdSmartPtr<ClassName> ClassName::cast(const OdRxObject* pObject) {                      \
    if (!pObject)                                                                         \
      return OdSmartPtr<ClassName>();                                                     \
    return OdSmartPtr<ClassName>(static_cast<ClassName*>(pObject->queryX(g_pDesc)), kOdRxObjAttach); \
  }                                                                                       \
  OdSmartPtr<ClassName> ClassName::createObject() {                                       \
    return OdSmartPtr<ClassName>(static_cast<ClassName*>(::odrxCreateThroughClass(g_pDesc)), kOdRxObjAttach); \
  }

#define ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, PSEUDO_CONSTRUCTOR)               \
  void ClassName::rxInit() {                                                              \
    ::odrxInitClass(g_pDesc, #ClassName, ParentClass::desc(), PSEUDO_CONSTRUCTOR, 0, __FILE__, __LINE__); \
  }                                                                                       \
  void ClassName::rxInit(AppNameChangeFuncPtr pAppNameChangeCallback) {                   \
    ::odrxInitClass(g_pDesc, #ClassName, ParentClass::desc(), PSEUDO_CONSTRUCTOR,         \
                    pAppNameChangeCallback, __FILE__, __LINE__);                          \
  }                                                                                       \
  void ClassName::rxUninit() { ::odrxUninitClass(g_pDesc, #ClassName, __FILE__, __LINE__); }

#define ODRX_NO_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                               \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                        \
  OdRxObject* ClassName::pseudoConstructor() { return 0; }                                \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, 0)

#define ODRX_CONS_DEFINE_MEMBERS(ClassName, ParentClass, DOCREATE)                        \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                        \
  OdRxObject* ClassName::pseudoConstructor() { return DOCREATE(ClassName).detach(); }     \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, &ClassName::pseudoConstructor)

#define ODRX_DEFINE_MEMBERS(ClassName, ParentClass, PSEUDO_CONSTRUCTOR)                   \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                                        \
  OdRxObject* ClassName::pseudoConstructor() {                                            \
    OdPseudoConstructorType pConstr = PSEUDO_CONSTRUCTOR;                                 \
    return pConstr ? pConstr() : 0;                                                       \
  }                                                                                       \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, PSEUDO_CONSTRUCTOR)

#endif
