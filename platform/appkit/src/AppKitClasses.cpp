/*
 * Registers the string, printer and print-info classes, and builds at load time the immortal
 * string that keys the copy count.
 */
#include "AppKitClasses.h"
#include "ObjcRuntimeInternal.h"

namespace KvObjc
{
void registerAppKitClasses()
{
    KvAppKit::registerStringClass();
    KvAppKit::registerPrinterClass();
    KvAppKit::registerPrintInfoClass();
}
} // namespace KvObjc

namespace
{
id constantString(const char* text)
{
    const id string = KvAppKit::newString(text);
    KvObjc::makeImmortal(string);
    return string;
}
} // namespace

id const NSPrintCopies = constantString("NSCopies");
