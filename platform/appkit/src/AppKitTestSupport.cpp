/*
 * Gives tests a way past message sending: most helpers find the C++ data behind a print info with
 * printInfoData and read or write it directly, and an id that is nil or of another class leaves
 * them without effect. Objects passed to releaseAtUnload stay in a static list until its
 * destructor releases them.
 */
#include "AppKitTestSupport.h"

#include "AppKitClasses.h"
#include "ObjcRuntimeInternal.h"

#include <mutex>

namespace
{
// Made when the stand-in loads, before any library that uses it, and so destroyed after them.
struct ReleasedAtUnload
{
    std::mutex lock;
    std::vector<id> objects;
    ~ReleasedAtUnload()
    {
        for (const id object : objects)
            objc_release(object);
    }
} s_releasedAtUnload;
} // namespace

namespace AppKitTest
{
// Takes over one reference from the caller: nothing is retained here, yet the destructor releases
// each entry once.
void releaseAtUnload(id object)
{
    std::lock_guard<std::mutex> guard(s_releasedAtUnload.lock);
    s_releasedAtUnload.objects.push_back(object);
}

void setInstalledPrinters(const std::vector<std::string>& names)
{
    KvAppKit::setInstalledPrinters(names);
}

// The caller owns the result and must release it.
id newPrintInfo()
{
    const id printInfo = send(objc_getClass("NSPrintInfo"), "alloc");
    return send(printInfo, "init");
}

PrintInfoState state(id printInfo)
{
    // Value-initialised, so an id that is not a print info yields zeros and empty names.
    PrintInfoState out{};
    if (const KvAppKit::PrintInfoData* data = KvAppKit::printInfoData(printInfo))
    {
        out.printerName = KvAppKit::stringText(send(data->printer, "name"));
        out.paperName = KvAppKit::stringText(data->paperName);
        out.paperWidth = data->paperSize.width;
        out.paperHeight = data->paperSize.height;
        out.left = data->left;
        out.right = data->right;
        out.top = data->top;
        out.bottom = data->bottom;
        out.orientation = data->orientation;
        out.horizontalPagination = data->horizontalPagination;
        out.verticalPagination = data->verticalPagination;
        out.copies = data->settings.copies;
    }
    return out;
}

// Unlike "printerWithName:", this accepts a name that is not in the installed list.
void setPrinterName(id printInfo, const std::string& name)
{
    if (KvAppKit::PrintInfoData* data = KvAppKit::printInfoData(printInfo))
    {
        const id printer = KvAppKit::newPrinter(name);
        KvAppKit::PrintInfoData::assign(data->printer, printer);
        // assign has retained the printer for the member, so the reference from newPrinter is
        // dropped here; without this the printer would leak.
        objc_release(printer);
    }
}

void setCopiesFail(id printInfo, bool fail)
{
    if (KvAppKit::PrintInfoData* data = KvAppKit::printInfoData(printInfo))
        data->settings.failGetCopies = fail;
}

void setPaperSize(id printInfo, double width, double height)
{
    if (KvAppKit::PrintInfoData* data = KvAppKit::printInfoData(printInfo))
        data->paperSize = {width, height};
}

void setOrientation(id printInfo, long orientation)
{
    if (KvAppKit::PrintInfoData* data = KvAppKit::printInfoData(printInfo))
        data->orientation = orientation;
}

// Class objects and immortal strings such as NSPrintCopies are not in this count.
long liveObjects()
{
    return KvObjc::liveObjectCount();
}
} // namespace AppKitTest
