#ifndef KV_PL_OBJECT_H
#define KV_PL_OBJECT_H

#include "KvExportDefs.h"

#include "RxObject.h"

// Root of the private implementation objects behind the public plot classes.
class KVEXPORT_API CKvPlSystemInternals
{
public:
    virtual ~CKvPlSystemInternals();
};

// Base of every implementation object of the plot object model.
class KVEXPORT_API CKvPlObjectImp : public CKvPlSystemInternals
{
public:
    ~CKvPlObjectImp() override;
};

// Base of the public plot classes: a run-time class of the drawings SDK that owns its
// implementation object. Concrete classes make addRef and release do nothing, so objects
// made with their constructors live as long as their owner decides; objects made through
// the class record live in OdRxObjectImpl and are reference counted.
class KVEXPORT_API CKvPlObject : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlObject);
    ODRX_HEAP_OPERATORS()

    ~CKvPlObject() override;

protected:
    CKvPlObject();
    // Adopts the implementation; it is deleted with this object.
    explicit CKvPlObject(CKvPlSystemInternals* impl);

    CKvPlSystemInternals* m_pImpl;

private:
    CKvPlObject(const CKvPlObject&) = delete;
    CKvPlObject& operator=(const CKvPlObject&) = delete;
};

// Registers the plot classes with the SDK (CKvPlObject first), and unregisters them in the
// reverse order.
KVEXPORT_API void KvPlRegisterClasses();
KVEXPORT_API void KvPlUnregisterClasses();

#endif
