/*
 * Implements NSString over a std::string of UTF-8 kept inside each instance. Bytes are stored as
 * given, without validation, and length is worked out from them on each call.
 */
#include "AppKitClasses.h"
#include "ObjcClassState.h"

namespace KvAppKit
{
namespace
{
struct StringData
{
    std::string utf8;
};
using State = KvObjc::ClassState<StringData>;

// NSString counts UTF-16 units: one per UTF-8 sequence, two for those outside the BMP.
NSInteger utf16Length(const std::string& utf8)
{
    NSInteger count = 0;
    for (unsigned char byte : utf8)
    {
        // Continuation bytes (10xxxxxx) are skipped and lead bytes counted: C3 A9 gives 1, F0 9F
        // 98 80 gives 2, as a lead byte from F0 up needs a surrogate pair.
        if ((byte & 0xC0) != 0x80)
            count += byte >= 0xF0 ? 2 : 1;
    }
    return count;
}

id stringWithUTF8String(id, SEL, const char* text)
{
    return text ? objc_autorelease(newString(text)) : nil;
}

id initWithUTF8String(id self, SEL, const char* text)
{
    if (!text)
    {
        // A failed init consumes the receiver, since the caller keeps just the nil result and
        // could no longer release it.
        objc_release(self);
        return nil;
    }
    State::of(self).utf8 = text;
    return self;
}

const char* UTF8String(id self, SEL)
{
    // The pointer belongs to the string and dies with it.
    return State::of(self).utf8.c_str();
}
NSInteger length(id self, SEL)
{
    return utf16Length(State::of(self).utf8);
}
bool isEqualToString(id self, SEL, id other)
{
    // find answers null for nil or an object of another class, which then compares as unequal.
    const StringData* data = State::find(other);
    return data && data->utf8 == State::of(self).utf8;
}
} // namespace

void registerStringClass()
{
    const Class cls = objc_allocateClassPair(KvObjc::lookUpRegistered("NSObject"), "NSString", 0);
    State::attach(cls);
    KvObjc::addClassMethod(cls, "stringWithUTF8String:", &stringWithUTF8String);
    KvObjc::addMethod(cls, "initWithUTF8String:", &initWithUTF8String);
    KvObjc::addMethod(cls, "UTF8String", &UTF8String);
    KvObjc::addMethod(cls, "length", &length);
    KvObjc::addMethod(cls, "isEqualToString:", &isEqualToString);
    objc_registerClassPair(cls);
}

id newString(const std::string& utf8)
{
    const id string = class_createInstance(objc_lookUpClass("NSString"), 0);
    State::of(string).utf8 = utf8;
    return string;
}

std::string stringText(id string)
{
    const StringData* data = State::find(string);
    return data ? data->utf8 : std::string();
}
} // namespace KvAppKit
