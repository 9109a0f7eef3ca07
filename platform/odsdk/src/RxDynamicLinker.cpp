/*
 * Loads modules as shared libraries from the folder that holds this library and hands out their
 * module objects by name. A request passes the list of names made unavailable, then the modules
 * already loaded, and reaches the disk last. The first successful load is kept for the life of the
 * process, so later requests get the same object. Failures are not remembered, and a later request
 * tries again.
 */
#include "RxDynamicLinker.h"

#include "OdTestSupport.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxModule, OdRxObject)

namespace
{

// Takes each OdChar as one whole code point. For example 0xE9 gives 0xC3 0xA9: its upper bits, 3,
// go into the lead byte and its low six, 0x29, into the next.
std::string toUtf8(const OdString& text)
{
    std::string result;
    for (const OdChar* p = text.c_str(); *p; ++p)
    {
        const unsigned long c = static_cast<unsigned long>(*p);
        if (c < 0x80)
        {
            result += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// A module name is a plain file name: no path, nothing that climbs out of the folder.
bool isPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // A zero character would cut the path short where it is passed on as a C string.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

// Asks the dynamic loader which file contains odrxDynamicLinker and cuts its path after the last
// slash: "/opt/sdk/libx.so" gives "/opt/sdk/". A bare file name gives "./", which keeps a slash in
// the path so that dlopen does not search the library path instead.
std::string ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&odrxDynamicLinker), &info) || !info.dli_fname)
        return std::string();
    std::string path(info.dli_fname);
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

class Linker : public OdRxDynamicLinker
{
public:
    OdRxModulePtr loadModule(const OdString& moduleName, bool silent) override
    {
        const std::string name = toUtf8(moduleName);
        OdTestSupport::noteInJournal("loadModule " + name + (silent ? " silent" : " shown"));
        // Held through the whole load, including the module's creation function. The mutex is not
        // recursive, so that function must not ask for another module.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Comes before the lookup of loaded modules, so a name can be made unavailable even after
        // its module was loaded.
        if (m_unavailable.count(name))
            return OdRxModulePtr();
        auto found = m_modules.find(name);
        if (found != m_modules.end())
            return found->second;
        if (!isPlainName(name))
            return OdRxModulePtr();
        const std::string path = ownFolder() + "lib" + name + ".so";
        // RTLD_NOW makes unresolved symbols fail here and not at a later call. RTLD_LOCAL keeps
        // the symbols of modules apart, as each exports the same creation function name.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
        {
            if (!silent)
                std::fprintf(stderr, "The module %s cannot be loaded: %s\n", name.c_str(), dlerror());
            return OdRxModulePtr();
        }
        auto create = reinterpret_cast<OdRxCreateModuleFunction>(dlsym(handle, "odrxCreateModuleObject"));
        OdRxModule* created = create ? create() : nullptr;
        if (!created)
        {
            if (!silent)
                std::fprintf(stderr, "The library %s is no module.\n", path.c_str());
            // The library can be unloaded here because no module object came out of it.
            dlclose(handle);
            return OdRxModulePtr();
        }
        // The library stays loaded for the life of the process: its module object lives here.
        OdRxModulePtr module;
        // Takes over the reference the object was created with, without adding one.
        module.attach(created);
        module->setModuleName(moduleName);
        m_modules[name] = module;
        return module;
    }

    OdString modulesFolder() const override { return OdString(ownFolder().c_str()); }

    void setUnavailable(const std::string& name, bool unavailable)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (unavailable)
            m_unavailable.insert(name);
        else
            m_unavailable.erase(name);
    }

private:
    std::mutex m_mutex;
    std::map<std::string, OdRxModulePtr> m_modules;
    std::set<std::string> m_unavailable;
};

Linker& linker()
{
    // Never destroyed: modules' objects must not outlive their libraries' code at exit.
    static Linker* instance = new Linker;
    return *instance;
}

} // namespace

// The base class knows no modules; Linker overrides this with the real loading.
OdRxModulePtr OdRxDynamicLinker::loadModule(const OdString&, bool)
{
    return OdRxModulePtr();
}

OdString OdRxDynamicLinker::modulesFolder() const
{
    return OdString();
}

OdRxDynamicLinker* odrxDynamicLinker()
{
    return &linker();
}

namespace OdTestSupport
{
void setModuleUnavailable(const std::string& moduleName, bool unavailable)
{
    linker().setUnavailable(moduleName, unavailable);
}
} // namespace OdTestSupport
