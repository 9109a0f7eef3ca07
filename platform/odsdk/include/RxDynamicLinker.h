// OdRxDynamicLinker: loads the SDK's run-time modules (export modules and the like) by
// name. A module is a shared library of the SDK's own folder, named "lib<name>.so", that
// exports odrxCreateModuleObject; it is loaded once and stays loaded. Modules are never
// looked up on the system's library search path.
#ifndef RX_DYNAMIC_LINKER_H
#define RX_DYNAMIC_LINKER_H

#include "RxObject.h"

class OdRxModule : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(OdRxModule);
    // The name the module was loaded by.
    const OdString& moduleName() const { return m_name; }

    // Internal: set by the linker.
    void setModuleName(const OdString& name) { m_name = name; }

protected:
    OdRxModule() = default;

private:
    OdString m_name;
};

typedef OdSmartPtr<OdRxModule> OdRxModulePtr;

class OdRxDynamicLinker
{
public:
    // The module of that name, loaded when it is not yet; null when there is no such module
    // in the SDK's folder or it cannot be loaded. Unless silent, the reason goes to standard
    // error.
    virtual OdRxModulePtr loadModule(const OdString& moduleName, bool silent = true);
    // The folder modules are loaded from (the folder of the SDK's own library), ending with a
    // path separator.
    virtual OdString modulesFolder() const;

protected:
    virtual ~OdRxDynamicLinker() = default;
};

OdRxDynamicLinker* odrxDynamicLinker();

// The entry point every module library exports: a new module object, with one reference.
extern "C"
{
    typedef OdRxModule* (*OdRxCreateModuleFunction)();
}

#define ODRX_DEFINE_DYNAMIC_MODULE(ModuleClass)                                                              \
    extern "C" __attribute__((visibility("default"))) OdRxModule* odrxCreateModuleObject()                   \
    {                                                                                                        \
        OdSmartPtr<ModuleClass> module = OdRxObjectImpl<ModuleClass>::createObject();                        \
        return module.detach();                                                                              \
    }

#endif
