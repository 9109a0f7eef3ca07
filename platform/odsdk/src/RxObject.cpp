/*
 * Gives the default behaviour of OdRxObject and the helpers that the run-time class macros use to
 * register, query and create. A class overrides what it supports; the defaults here refuse
 * copying, do not order objects and treat equality as identity. Query results carry a reference
 * that passes to the caller.
 */
#include "RxObject.h"

#include <string>

OdRxObject::~OdRxObject() = default;

OdRxObject* OdRxObject::queryX(const OdRxClass* pClass) const { return odrxQueryXOwn(this, desc(), pClass); }

// For callers that need an answer: where queryX gives null, this throws with the object's class
// and the class asked for.
OdRxObject* OdRxObject::x(const OdRxClass* pClass) const {
  OdRxObject* pX = queryX(pClass);
  if (!pX)
    throw OdError_NotThatKindOfClass(isA(), pClass);
  return pX;
}

OdRxClass* OdRxObject::isA() const { return desc(); }

long OdRxObject::numRefs() const { return 1; }

// Creates an empty object of the run-time class, then fills it through copyFrom. A class needs
// both a creation function and its own copyFrom: without the first the result is null, without the
// second the default throws.
OdRxObjectPtr OdRxObject::clone() const {
  OdRxClass* pClass = isA();
  if (!pClass)
    return OdRxObjectPtr();
  OdRxObjectPtr pCopy = pClass->create();
  if (!pCopy.isNull())
    pCopy->copyFrom(this);
  return pCopy;
}

void OdRxObject::copyFrom(const OdRxObject*) { throw OdError(eNotApplicable); }

int OdRxObject::comparedTo(const OdRxObject*) const { return OdRx::kNotOrderable; }

bool OdRxObject::isEqualTo(const OdRxObject* pOther) const { return pOther == this; }

bool OdRxObject::isKindOf(const OdRxClass* pClass) const {
  const OdRxClass* pMine = isA();
  return pMine && pMine->isDerivedFrom(pClass);
}

OdRxObjectPtr OdRxObject::cast(const OdRxObject* pObject) { return OdRxObjectPtr(pObject); }

// --- helpers behind the run-time class macros --------------------------------------------

OdRxObject* odrxQueryXOwn(const OdRxObject* pThis, const OdRxClass* pOwnClass, const OdRxClass* pAsked) {
  if (!pAsked || !pOwnClass)
    return nullptr;
  // Adds a reference so that this answer and the extension below can be released in the same way.
  if (pAsked == pOwnClass) {
    OdRxObject* pSelf = const_cast<OdRxObject*>(pThis);
    pSelf->addRef();
    return pSelf;
  }
  // Null means that this one class has no such extension; its parents are not asked here.
  return const_cast<OdRxClass*>(pOwnClass)->getX(pAsked).detach();
}

void odrxInitClass(OdRxClass*& pDesc, const char* className, OdRxClass* pParent, OdPseudoConstructorType pConstr,
                   AppNameChangeFuncPtr pAppNameChange, const char* fileName, int nLine) {
  if (pDesc) {
    const std::string text = std::string("Class [") + className + "] is already initialized.";
    OdAssert(text.c_str(), fileName, nLine);
    throw OdError(eClassAlreadyRegistered);
  }
  // If the name is already taken, newOdRxClass throws and pDesc stays null.
  pDesc = newOdRxClass(OdString(className), pParent, pConstr, 0, 0, 0, OdString::kEmpty, OdString::kEmpty,
                       pAppNameChange, 0);
}

void odrxUninitClass(OdRxClass*& pDesc, const char* className, const char* fileName, int nLine) {
  if (!pDesc) {
    const std::string text = std::string("Class [") + className + "] is not initialized yet.";
    OdAssert(text.c_str(), fileName, nLine);
    throw OdError(eClassNotRegistered);
  }
  deleteOdRxClass(pDesc);
  // Lets the class be initialised again later.
  pDesc = nullptr;
}

OdRxObject* odrxCreateThroughClass(const OdRxClass* pDesc) {
  if (!pDesc)
    throw OdError(eClassNotRegistered);
  OdRxObjectPtr pObj = pDesc->create();
  if (pObj.isNull())
    throw OdError(eNotApplicable, OdString(OD_T("Class ")) + pDesc->name() + OD_T(" has no creation function"));
  // queryX adds a reference of its own. When it answers with the object itself the count goes from
  // 1 to 2, and back to 1 as pObj goes out of scope, which leaves the caller one reference to
  // release.
  OdRxObject* pX = pObj->queryX(pDesc);
  if (!pX)
    throw OdError_NotThatKindOfClass(pObj->isA(), pDesc);
  return pX;
}
