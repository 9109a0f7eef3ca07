#pragma once

// Control over the AppKit stand-in for tests.

#include <string>
#include <vector>

#include "objc/runtime.h"

namespace AppKitTest
{
// Sends a message the way compiled code does: looks up the implementation and calls it
// with exactly the argument types given, so pass them as the method declares them
// (NSInteger(1), CGFloat(36), an NSSize...). Answers R() for a nil receiver or an unknown
// selector, as messages to nil do.
template <typename R = id, typename... Args> R send(id receiver, const char* selector, Args... args)
{
    const SEL sel = sel_registerName(selector);
    const IMP imp = objc_msg_lookup(receiver, sel);
    if (!imp)
        return R();
    return reinterpret_cast<R (*)(id, SEL, Args...)>(imp)(receiver, sel, args...);
}

// The printers NSPrinter's "printerWithName:" finds; none by default.
void setInstalledPrinters(const std::vector<std::string>& names);

// A new print info, retained: the caller releases it with objc_release.
id newPrintInfo();

struct PrintInfoState
{
    std::string printerName, paperName;
    double paperWidth, paperHeight, left, right, top, bottom;
    long orientation, horizontalPagination, verticalPagination;
    unsigned copies;
};
PrintInfoState state(id printInfo);

// Gives the print info a printer of that name directly, installed or not (empty allowed).
void setPrinterName(id printInfo, const std::string& name);
// While on, PMGetCopies on the print info's settings answers an error.
void setCopiesFail(id printInfo, bool fail);
void setPaperSize(id printInfo, double width, double height);
void setOrientation(id printInfo, long orientation);

// Releases the object when the stand-in itself is unloaded (at process exit), after the
// libraries that use it have destroyed their statics: as objects that a host still holds then.
void releaseAtUnload(id object);

// Runtime objects alive now (class objects and constant strings not counted), for leak checks.
long liveObjects();
} // namespace AppKitTest
