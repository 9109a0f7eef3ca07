// OdRxClass: the run-time class record, and the class dictionary functions.
// Included by RxObject.h; include that header rather than this one.
#ifndef RX_CLASS_H
#define RX_CLASS_H

class OdRxClass;

// Makes a new object with a reference count of 1 (wrap it with kOdRxObjAttach).
typedef OdRxObject* (*OdPseudoConstructorType)();
typedef void (*AppNameChangeFuncPtr)(const OdRxClass* classObj, OdString& newAppName, int saveVer);

class OdRxClass : public OdRxObject {
protected:
  OdRxClass();

public:
  ~OdRxClass() override;

  static OdRxClass* desc();
  OdRxClass* isA() const override;
  // For a class record: itself when asked for OdRxClass (or OdRxObject); otherwise the
  // protocol extension for pProtocolClass registered on this class, else on its parent,
  // and so on up the hierarchy. Answered with a reference added; null when none.
  OdRxObject* queryX(const OdRxClass* pProtocolClass) const override;
  static OdSmartPtr<OdRxClass> cast(const OdRxObject* pObject);

  const OdString& name() const;
  OdRxClass* myParent() const;
  bool isDerivedFrom(const OdRxClass* pClass) const;
  // A new object through the creation function; null when there is none.
  OdSmartPtr<OdRxObject> create() const;
  OdPseudoConstructorType constructor() const;
  const OdString& dxfName() const;
  const OdString& appName() const;
  AppNameChangeFuncPtr appNameCallbackPtr() const;
  int getClassVersion(int* pMaintVer = 0) const;
  int proxyFlags() const;
  int customFlags() const;

  // Registers pProtocolObject (reference added) as this class's extension for
  // pProtocolClass; answers the extension it replaced, or null.
  OdSmartPtr<OdRxObject> addX(OdRxClass* pProtocolClass, OdRxObject* pProtocolObject);
  // The extension registered on this class only; null when none.
  OdSmartPtr<OdRxObject> getX(const OdRxClass* pProtocolClass);
  // Removes the extension registered on this class and answers it.
  OdSmartPtr<OdRxObject> delX(OdRxClass* pProtocolClass);

private:
  struct Data;
  Data* m_pData;
  friend OdRxClass* newOdRxClass(const OdString&, OdRxClass*, OdPseudoConstructorType, int, int, int,
                                 const OdString&, const OdString&, AppNameChangeFuncPtr, int);
  friend struct OdRxClassRecordAccess;
};

typedef OdSmartPtr<OdRxClass> OdRxClassPtr;

// Registers a new class in the class dictionary. A second class of the same name throws
// OdError(eDuplicateKey).
OdRxClass* newOdRxClass(const OdString& name, OdRxClass* pBaseClass, OdPseudoConstructorType pConstr = 0,
                        int DwgVer = 0, int MaintVer = 0, int nProxyFlags = 0,
                        const OdString& sDxfName = OdString::kEmpty, const OdString& sAppName = OdString::kEmpty,
                        AppNameChangeFuncPtr fNameChangeFunc = 0, int nCustomFlags = 0);
// Removes the class from the class dictionary and drops the dictionary's reference.
void deleteOdRxClass(OdRxClass* pClass);
// The registered class of that name (exact), or null.
OdRxClass* odrxFindClass(const OdString& name);
// A new object of the named class, or null.
OdRxObjectPtr odrxCreateObject(const OdString& className);

#endif
