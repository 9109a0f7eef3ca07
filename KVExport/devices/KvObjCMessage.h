#ifndef KV_OBJC_MESSAGE_H
#define KV_OBJC_MESSAGE_H

#include <objc/runtime.h>

// Sends an Objective-C message by selector name with a typed signature. A nil receiver, or
// one that does not answer the selector, gives a value-initialised result, as messaging nil
// does on the platform.
namespace KvObjC
{
template <typename R, typename... Args> R send(id receiver, const char* selector, Args... args)
{
    if (!receiver)
        return R();
    SEL sel = sel_registerName(selector);
    IMP imp = objc_msg_lookup(receiver, sel);
    if (!imp)
        return R();
    return reinterpret_cast<R (*)(id, SEL, Args...)>(imp)(receiver, sel, args...);
}

// An NSString with the UTF-8 text (autoreleased).
inline id string(const char* utf8)
{
    return send<id>(objc_getClass("NSString"), "stringWithUTF8String:", utf8);
}

// The UTF-8 text of an NSString; empty for nil.
inline const char* utf8(id string)
{
    const char* text = send<const char*>(string, "UTF8String");
    return text ? text : "";
}

// Drains what the block autoreleased when it ends.
class AutoreleasePool
{
public:
    AutoreleasePool() : m_pool(objc_autoreleasePoolPush()) {}
    ~AutoreleasePool() { objc_autoreleasePoolPop(m_pool); }
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    void* m_pool;
};
} // namespace KvObjC

#endif
