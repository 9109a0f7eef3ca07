/*
 * Implements NSPrinter, an object that holds a retained name, and the process-wide list of
 * installed printers. "printerWithName:" consults that list, while newPrinter makes a printer of
 * whatever name it is given.
 */
#include <algorithm>
#include <mutex>

#include "AppKitClasses.h"
#include "ObjcClassState.h"

namespace KvAppKit
{
namespace
{
struct PrinterData
{
    ~PrinterData() { objc_release(name); }
    id name = nil; // retained NSString
};
using State = KvObjc::ClassState<PrinterData>;

struct InstalledPrinters
{
    std::mutex lock;
    std::vector<std::string> names;
};

InstalledPrinters& installed()
{
    // Allocated once and never destroyed, so the list stays usable during static destruction.
    static InstalledPrinters* printers = new InstalledPrinters;
    return *printers;
}

bool isInstalled(const std::string& name)
{
    InstalledPrinters& printers = installed();
    std::lock_guard<std::mutex> lock(printers.lock);
    return std::find(printers.names.begin(), printers.names.end(), name) != printers.names.end();
}

// A name that is no NSString reads as empty text, so it is found only if an empty name is
// installed.
id printerWithName(id, SEL, id name)
{
    if (!name || !isInstalled(stringText(name)))
        return nil;
    return objc_autorelease(newPrinter(stringText(name)));
}

id printerName(id self, SEL)
{
    return State::of(self).name;
}
} // namespace

void registerPrinterClass()
{
    const Class cls = objc_allocateClassPair(KvObjc::lookUpRegistered("NSObject"), "NSPrinter", 0);
    State::attach(cls);
    KvObjc::addClassMethod(cls, "printerWithName:", &printerWithName);
    KvObjc::addMethod(cls, "name", &printerName);
    objc_registerClassPair(cls);
}

// The new string's reference passes to the printer, whose PrinterData destructor releases it.
id newPrinter(const std::string& name)
{
    const id printer = class_createInstance(objc_lookUpClass("NSPrinter"), 0);
    State::of(printer).name = newString(name);
    return printer;
}

void setInstalledPrinters(const std::vector<std::string>& names)
{
    InstalledPrinters& printers = installed();
    std::lock_guard<std::mutex> lock(printers.lock);
    // Replaces the whole list; printers already handed out are unaffected.
    printers.names = names;
}
} // namespace KvAppKit
