/*
 * Keeps the run-time class records: one per registered class, with its name, parent, creation
 * function and protocol extensions, and a process-wide dictionary that finds them by name.
 * newOdRxClass puts a record in and deleteOdRxClass takes it out; in between, casts and
 * isDerivedFrom climb from record to record through the parent pointers. One lock guards both the
 * dictionary and the extension lists. A parent has to be registered before its derived classes and
 * removed after them, because their records point to it without owning it.
 */
#include "RxObject.h"

#include "OdTestSupport.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

struct OdRxClass::Data {
  OdString name;
  // Holds no reference, so the parent's record must outlive this one. Null ends the chain, as in
  // OdRxObject's own record.
  OdRxClass* pParent = nullptr;
  OdPseudoConstructorType pConstr = nullptr;
  int dwgVer = 0;
  int maintVer = 0;
  int proxyFlags = 0;
  OdString dxfName;
  OdString appName;
  AppNameChangeFuncPtr pAppNameChange = nullptr;
  int customFlags = 0;
  // Protocol extensions registered on this class, by protocol class.
  std::vector<std::pair<const OdRxClass*, OdRxObjectPtr> > extensions;
  // Their number, read without the lock: most classes have none, and every cast of an
  // object to a parent class asks each class on the way.
  std::atomic<std::size_t> extensionCount{0};
};

namespace {

// The class dictionary. Never destroyed: class records may be used until the very end.
struct ClassDictionary {
  // Recursive because newOdRxClass notes its journal entry while holding it, and a journal
  // listener may look up a class on that same thread.
  std::recursive_mutex mutex;
  // These pointers add no reference. The reference from creation stands for the registration until
  // deleteOdRxClass releases it.
  std::map<std::wstring, OdRxClass*> classes;
};

// Made on first use, so static initialisers in other source files can register classes in whatever
// order they run.
ClassDictionary& classDictionary() {
  static ClassDictionary* pDictionary = new ClassDictionary;
  return *pDictionary;
}

// A class record that is not in the class dictionary (OdRxObject's and OdRxClass's own,
// made on first use).
OdRxClass* makeBuiltInRecord(const OdString& name, OdRxClass* pParent);

}  // namespace

// Gives the functions of this file access to a record's data.
struct OdRxClassRecordAccess {
  static OdRxClass::Data& data(const OdRxClass* pClass) { return *pClass->m_pData; }
  // detach hands the creation reference to the caller; otherwise the record would die with the
  // temporary smart pointer.
  static OdRxClass* make() { return OdRxObjectImpl<OdRxClass>::createObject().detach(); }
};

namespace {

// The root records cannot go through newOdRxClass: it asks for both of them first and would
// re-enter the static initialiser that is making them.
OdRxClass* makeBuiltInRecord(const OdString& name, OdRxClass* pParent) {
  OdRxClass* pClass = OdRxClassRecordAccess::make();
  auto& d = OdRxClassRecordAccess::data(pClass);
  d.name = name;
  d.pParent = pParent;
  std::lock_guard<std::recursive_mutex> lock(classDictionary().mutex);
  classDictionary().classes[name.str()] = pClass;
  return pClass;
}

}  // namespace

OdRxClass::OdRxClass() : m_pData(new Data) {}

OdRxClass::~OdRxClass() { delete m_pData; }

OdRxClass* OdRxObject::desc() {
  static OdRxClass* pDesc = makeBuiltInRecord(OdString(OD_T("OdRxObject")), nullptr);
  return pDesc;
}

OdRxClass* OdRxClass::desc() {
  static OdRxClass* pDesc = makeBuiltInRecord(OdString(OD_T("OdRxClass")), OdRxObject::desc());
  return pDesc;
}

OdRxClass* OdRxClass::isA() const { return desc(); }

// Answers for the record as an object itself, then for the extensions of the class it describes.
// The walk starts at this class, so its own extension wins over a parent's for the same protocol.
// A non-null result carries a reference that the caller must release.
OdRxObject* OdRxClass::queryX(const OdRxClass* pProtocolClass) const {
  if (!pProtocolClass)
    return nullptr;
  if (pProtocolClass == OdRxClass::desc() || pProtocolClass == OdRxObject::desc()) {
    OdRxClass* pSelf = const_cast<OdRxClass*>(this);
    pSelf->addRef();
    return pSelf;
  }
  std::lock_guard<std::recursive_mutex> lock(classDictionary().mutex);
  for (const OdRxClass* pClass = this; pClass; pClass = pClass->m_pData->pParent) {
    for (const auto& entry : pClass->m_pData->extensions) {
      if (entry.first == pProtocolClass) {
        OdRxObject* pX = entry.second.get();
        pX->addRef();
        return pX;
      }
    }
  }
  return nullptr;
}

OdRxClassPtr OdRxClass::cast(const OdRxObject* pObject) {
  if (!pObject)
    return OdRxClassPtr();
  // queryX has already added the reference, so the pointer attaches to it instead of counting a
  // second one.
  return OdRxClassPtr(static_cast<OdRxClass*>(pObject->queryX(desc())), kOdRxObjAttach);
}

const OdString& OdRxClass::name() const { return m_pData->name; }

OdRxClass* OdRxClass::myParent() const { return m_pData->pParent; }

// A class counts as derived from itself. With C under B under A, asking C about A compares C, B
// and A and succeeds at the third; asking A about C runs off the end of the chain and gives false.
bool OdRxClass::isDerivedFrom(const OdRxClass* pClass) const {
  if (!pClass)
    return false;
  for (const OdRxClass* p = this; p; p = p->m_pData->pParent)
    if (p == pClass)
      return true;
  return false;
}

// Gives null for a class registered without a creation function, so callers must check the result.
OdRxObjectPtr OdRxClass::create() const {
  if (!m_pData->pConstr)
    return OdRxObjectPtr();
  return OdRxObjectPtr(m_pData->pConstr(), kOdRxObjAttach);
}

OdPseudoConstructorType OdRxClass::constructor() const { return m_pData->pConstr; }

const OdString& OdRxClass::dxfName() const { return m_pData->dxfName; }

const OdString& OdRxClass::appName() const { return m_pData->appName; }

AppNameChangeFuncPtr OdRxClass::appNameCallbackPtr() const { return m_pData->pAppNameChange; }

int OdRxClass::getClassVersion(int* pMaintVer) const {
  if (pMaintVer)
    *pMaintVer = m_pData->maintVer;
  return m_pData->dwgVer;
}

int OdRxClass::proxyFlags() const { return m_pData->proxyFlags; }

int OdRxClass::customFlags() const { return m_pData->customFlags; }

// Adds, replaces or, with a null pProtocolObject, removes, so a class holds at most one extension
// per protocol. Returns the extension that was there before, or null.
OdRxObjectPtr OdRxClass::addX(OdRxClass* pProtocolClass, OdRxObject* pProtocolObject) {
  OdTestSupport::noteInJournal(std::string(pProtocolObject ? "addX " : "delX ") + name().toUtf8() + " " +
                               (pProtocolClass ? pProtocolClass->name().toUtf8() : std::string()));
  std::lock_guard<std::recursive_mutex> lock(classDictionary().mutex);
  auto& extensions = m_pData->extensions;
  for (auto it = extensions.begin(); it != extensions.end(); ++it) {
    if (it->first == pProtocolClass) {
      // Keeps the old extension alive across the replacement or erasure, so its last reference is
      // not dropped while the lock is held.
      OdRxObjectPtr pOld = it->second;
      if (pProtocolObject)
        it->second = pProtocolObject;
      else
        extensions.erase(it);
      // Must follow every change of the list, under the lock: getX trusts a zero here and does not
      // look at the list.
      m_pData->extensionCount.store(extensions.size(), std::memory_order_release);
      return pOld;
    }
  }
  if (pProtocolObject) {
    extensions.emplace_back(pProtocolClass, OdRxObjectPtr(pProtocolObject));
    m_pData->extensionCount.store(extensions.size(), std::memory_order_release);
  }
  return OdRxObjectPtr();
}

// Looks at this class alone; unlike queryX it does not go on to the parents.
OdRxObjectPtr OdRxClass::getX(const OdRxClass* pProtocolClass) {
  if (m_pData->extensionCount.load(std::memory_order_acquire) == 0)
    return OdRxObjectPtr();
  std::lock_guard<std::recursive_mutex> lock(classDictionary().mutex);
  for (const auto& entry : m_pData->extensions)
    if (entry.first == pProtocolClass)
      return entry.second;
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClass::delX(OdRxClass* pProtocolClass) { return addX(pProtocolClass, nullptr); }

OdRxClass* newOdRxClass(const OdString& name, OdRxClass* pBaseClass, OdPseudoConstructorType pConstr, int DwgVer,
                        int MaintVer, int nProxyFlags, const OdString& sDxfName, const OdString& sAppName,
                        AppNameChangeFuncPtr fNameChangeFunc, int nCustomFlags) {
  OdRxObject::desc();  // the root records exist before any other
  OdRxClass::desc();
  ClassDictionary& dictionary = classDictionary();
  // Taken after the root records are fetched. Making them takes this lock inside a static
  // initialiser, so the opposite order could leave two threads waiting for each other.
  std::lock_guard<std::recursive_mutex> lock(dictionary.mutex);
  // Checked before the record is made, so a refused name leaves nothing to undo.
  if (dictionary.classes.count(name.str()))
    throw OdError(eDuplicateKey, OdString(OD_T("Class ")) + name + OD_T(" is already registered"));
  OdRxClass* pClass = OdRxClassRecordAccess::make();
  OdRxClass::Data& d = *pClass->m_pData;
  d.name = name;
  d.pParent = pBaseClass;
  d.pConstr = pConstr;
  d.dwgVer = DwgVer;
  d.maintVer = MaintVer;
  d.proxyFlags = nProxyFlags;
  d.dxfName = sDxfName;
  d.appName = sAppName;
  d.pAppNameChange = fNameChangeFunc;
  d.customFlags = nCustomFlags;
  dictionary.classes[name.str()] = pClass;
  OdTestSupport::noteInJournal("newOdRxClass " + name.toUtf8());
  return pClass;
}

void deleteOdRxClass(OdRxClass* pClass) {
  if (!pClass)
    return;
  {
    ClassDictionary& dictionary = classDictionary();
    std::lock_guard<std::recursive_mutex> lock(dictionary.mutex);
    auto it = dictionary.classes.find(pClass->name().str());
    // A record that is not the one registered under its name is left alone, so a second record of
    // that name cannot push out the first.
    if (it == dictionary.classes.end() || it->second != pClass)
      return;
    dictionary.classes.erase(it);
  }
  // The name is read before release, which may destroy the record.
  OdTestSupport::noteInJournal("deleteOdRxClass " + pClass->name().toUtf8());
  pClass->release();
}

OdRxClass* odrxFindClass(const OdString& name) {
  ClassDictionary& dictionary = classDictionary();
  std::lock_guard<std::recursive_mutex> lock(dictionary.mutex);
  auto it = dictionary.classes.find(name.str());
  return it == dictionary.classes.end() ? nullptr : it->second;
}

// An unknown name and a class without a creation function both give null.
OdRxObjectPtr odrxCreateObject(const OdString& className) {
  OdRxClass* pClass = odrxFindClass(className);
  return pClass ? pClass->create() : OdRxObjectPtr();
}
