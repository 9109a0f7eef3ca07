/*
 * Implements NSPrintInfo as a PrintInfoData kept inside each instance by ClassState. Plain values
 * go through the get and set templates, while printer and paper name have their own accessors
 * because they are retained objects. registerPrintInfoClass ties each selector to its function,
 * and printInfoData gives C++ callers the same data without messages.
 */
#include "AppKitClasses.h"
#include "ObjcClassState.h"

namespace KvAppKit
{
namespace
{
using State = KvObjc::ClassState<PrintInfoData>;

// Extracts T from a member pointer type: for &PrintInfoData::left it gives CGFloat. Callers cast a
// looked-up method to its exact signature, so get and set need the member's precise type.
template <typename M> struct MemberType;
template <typename C, typename T> struct MemberType<T C::*>
{
    using type = T;
};

// Plain value properties read and write the member straight.
template <auto Member> typename MemberType<decltype(Member)>::type get(id self, SEL)
{
    return State::of(self).*Member;
}
template <auto Member> void set(id self, SEL, typename MemberType<decltype(Member)>::type value)
{
    State::of(self).*Member = value;
}

id printer(id self, SEL)
{
    return State::of(self).printer;
}
void setPrinter(id self, SEL, id printer)
{
    // A nil printer is ignored and the current one stays; setPaperName below does store nil.
    if (printer)
        PrintInfoData::assign(State::of(self).printer, printer);
}
id paperName(id self, SEL)
{
    return State::of(self).paperName;
}
void setPaperName(id self, SEL, id name)
{
    PrintInfoData::assign(State::of(self).paperName, name);
}
void* printSettings(id self, SEL)
{
    // Points into the instance itself, so it is valid while the print info lives and must not be
    // freed.
    return &State::of(self).settings;
}
} // namespace

// newPrinter and newString return retained objects; the members keep those references, which the
// destructor releases.
PrintInfoData::PrintInfoData() : printer(newPrinter("")), paperName(newString("iso-a4")) {}

PrintInfoData::~PrintInfoData()
{
    objc_release(printer);
    objc_release(paperName);
}

void PrintInfoData::assign(id& member, id value)
{
    // Retaining first matters when value is already the member: a count of 1 goes to 2 and back to
    // 1, where releasing first would free the object.
    objc_retain(value);
    objc_release(member);
    member = value;
}

void registerPrintInfoClass()
{
    using KvObjc::addMethod;
    // Uses lookUpRegistered because this runs inside the call_once of ensureBuiltinClasses;
    // objc_lookUpClass would enter that call_once again.
    const Class cls = objc_allocateClassPair(KvObjc::lookUpRegistered("NSObject"), "NSPrintInfo", 0);
    State::attach(cls);
    addMethod(cls, "printer", &printer);
    addMethod(cls, "setPrinter:", &setPrinter);
    addMethod(cls, "paperName", &paperName);
    addMethod(cls, "setPaperName:", &setPaperName);
    addMethod(cls, "paperSize", &get<&PrintInfoData::paperSize>);
    addMethod(cls, "setPaperSize:", &set<&PrintInfoData::paperSize>);
    addMethod(cls, "leftMargin", &get<&PrintInfoData::left>);
    addMethod(cls, "setLeftMargin:", &set<&PrintInfoData::left>);
    addMethod(cls, "rightMargin", &get<&PrintInfoData::right>);
    addMethod(cls, "setRightMargin:", &set<&PrintInfoData::right>);
    addMethod(cls, "topMargin", &get<&PrintInfoData::top>);
    addMethod(cls, "setTopMargin:", &set<&PrintInfoData::top>);
    addMethod(cls, "bottomMargin", &get<&PrintInfoData::bottom>);
    addMethod(cls, "setBottomMargin:", &set<&PrintInfoData::bottom>);
    addMethod(cls, "orientation", &get<&PrintInfoData::orientation>);
    addMethod(cls, "setOrientation:", &set<&PrintInfoData::orientation>);
    addMethod(cls, "horizontalPagination", &get<&PrintInfoData::horizontalPagination>);
    addMethod(cls, "setHorizontalPagination:", &set<&PrintInfoData::horizontalPagination>);
    addMethod(cls, "verticalPagination", &get<&PrintInfoData::verticalPagination>);
    addMethod(cls, "setVerticalPagination:", &set<&PrintInfoData::verticalPagination>);
    addMethod(cls, "PMPrintSettings", &printSettings);
    objc_registerClassPair(cls);
}

PrintInfoData* printInfoData(id printInfo)
{
    return State::find(printInfo);
}
} // namespace KvAppKit
