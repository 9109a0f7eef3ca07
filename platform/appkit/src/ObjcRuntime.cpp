/*
 * Implements the runtime: interned selectors, a table of classes, and objects laid out as header,
 * instance variables and indexed ivars in one block. class_createInstance builds an object,
 * objc_msg_lookup finds its methods through isa and superclass, and the release of the last
 * reference leads to dispose, which tears it down. objc_lookUpClass makes the built-in classes on
 * first use. Selectors, classes, methods and associations have separate locks, and hooks and
 * releases run with none of them held, because they may call back into the runtime.
 */
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <vector>

#include "ObjcRuntimeInternal.h"

struct objc_selector
{
    std::string name;
};

namespace
{
// The runtime's tables live for the whole process (never destroyed), so that objects
// released late, from thread-exit pools or other libraries' destructors, still find them.
struct Runtime
{
    std::mutex selectorLock;
    // Each selector is a separate allocation, so its address, which serves as its identity, stays
    // fixed as the table grows.
    std::unordered_map<std::string, std::unique_ptr<objc_selector>> selectors;

    // When both are needed, classLock is taken before methodLock, as in objc_allocateClassPair;
    // the opposite order elsewhere could deadlock.
    std::mutex classLock;
    std::map<std::string, Class> classes; // allocated ones, registered or not

    std::shared_mutex methodLock; // methods and instance sizes of every class

    std::mutex associationLock;
    // Counts instances that are not immortal; class objects are never added.
    std::atomic<long> liveObjects{0};
};

Runtime& runtime()
{
    static Runtime* r = new Runtime;
    return *r;
}

constexpr size_t alignUp(size_t value, size_t align)
{
    // Rounds up to a multiple of align: for 20 and 8, 27 / 8 * 8 = 24. A value already aligned
    // stays as it is.
    return (value + align - 1) / align * align;
}

// Instance variables start after the header, indexed ivars after the instance variables.
constexpr size_t kHeaderSize = alignUp(sizeof(objc_object), alignof(std::max_align_t));

// Rounded so that the indexed ivars behind the instance variables are suitably aligned. Creation
// and object_getIndexedIvars both use this size, so it must not change once instances exist.
size_t instanceSize(Class cls)
{
    std::shared_lock<std::shared_mutex> lock(runtime().methodLock);
    return alignUp(cls->instanceSize, alignof(std::max_align_t));
}

// The class's own implementation of op, without looking at its superclasses.
IMP ownMethod(Class cls, SEL op)
{
    std::shared_lock<std::shared_mutex> lock(runtime().methodLock);
    const auto it = cls->methods.find(op);
    return it == cls->methods.end() ? nullptr : it->second;
}

using Hook = id (*)(id, SEL);

// Runs when the last reference is gone: dealloc first, while the C++ state is still alive, then
// the destructors, then the associations, and the memory last.
void dispose(id object)
{
    static const SEL dealloc = sel_registerName("dealloc");
    static const SEL cxxDestruct = sel_registerName(".cxx_destruct");

    if (IMP imp = objc_msg_lookup(object, dealloc))
        reinterpret_cast<void (*)(id, SEL)>(imp)(object, dealloc);
    // From the subclass up to the root, the reverse of construction. ownMethod is used because a
    // normal lookup would find an inherited destructor again and run it twice.
    for (Class cls = object->isa; cls; cls = cls->superclass)
    {
        if (IMP imp = ownMethod(cls, cxxDestruct))
            reinterpret_cast<void (*)(id, SEL)>(imp)(object, cxxDestruct);
    }

    std::unique_ptr<std::map<const void*, std::pair<id, int>>> associations;
    {
        // The map is detached under the lock and its values are released after it: a release may
        // dispose another object, which takes this same non-recursive lock.
        std::lock_guard<std::mutex> lock(runtime().associationLock);
        associations.reset(object->associations);
        object->associations = nullptr;
    }
    if (associations)
    {
        for (const auto& entry : *associations)
        {
            if (entry.second.second != OBJC_ASSOCIATION_ASSIGN)
                objc_release(entry.second.first);
        }
    }

    // The header was built by placement new in calloc memory, so it is destroyed explicitly and
    // then freed, not deleted.
    object->~objc_object();
    std::free(object);
    --runtime().liveObjects;
}

// Objects autoreleased on a thread, oldest first; a pool token is the count of objects
// that were in it when the pool was pushed, plus one.
struct AutoreleaseStack
{
    std::vector<id> objects;

    void drainTo(size_t size)
    {
        // Releasing may autorelease more objects; those go too.
        while (objects.size() > size)
        {
            const id object = objects.back();
            // Removed before the release, because that release may push onto this same vector.
            objects.pop_back();
            objc_release(object);
        }
    }
    // Runs at thread exit and releases what no pool pop has drained.
    ~AutoreleaseStack() { drainTo(0); }
};

AutoreleaseStack& autoreleaseStack()
{
    thread_local AutoreleaseStack stack;
    return stack;
}

// NSObject, the root class.
id nsObjectAlloc(id self, SEL)
{
    // For a class method self is the class object, hence the cast.
    return class_createInstance(reinterpret_cast<Class>(self), 0);
}
id nsObjectNew(id self, SEL)
{
    static const SEL init = sel_registerName("init");
    const id object = class_createInstance(reinterpret_cast<Class>(self), 0);
    // init is looked up on the new object so that a subclass's override runs; its result is
    // returned because init may answer another object or nil.
    return reinterpret_cast<id (*)(id, SEL)>(objc_msg_lookup(object, init))(object, init);
}
id nsObjectInit(id self, SEL)
{
    return self;
}
id nsObjectRetain(id self, SEL)
{
    return objc_retain(self);
}
void nsObjectRelease(id self, SEL)
{
    objc_release(self);
}
id nsObjectAutorelease(id self, SEL)
{
    return objc_autorelease(self);
}
// Does nothing because dispose frees the object; this is the end of the chain for subclasses that
// override dealloc.
void nsObjectDealloc(id, SEL) {}
long nsObjectRetainCount(id self, SEL)
{
    return self->retainCount;
}
bool nsObjectIsKindOfClass(id self, SEL, id cls)
{
    return KvObjc::isKindOf(self, reinterpret_cast<Class>(cls));
}

void registerRootClass()
{
    using KvObjc::addClassMethod;
    using KvObjc::addMethod;
    const Class root = objc_allocateClassPair(Nil, "NSObject", 0);
    addClassMethod(root, "alloc", &nsObjectAlloc);
    addClassMethod(root, "new", &nsObjectNew);
    addMethod(root, "init", &nsObjectInit);
    addMethod(root, "retain", &nsObjectRetain);
    addMethod(root, "release", &nsObjectRelease);
    addMethod(root, "autorelease", &nsObjectAutorelease);
    addMethod(root, "dealloc", &nsObjectDealloc);
    addMethod(root, "retainCount", &nsObjectRetainCount);
    addMethod(root, "isKindOfClass:", &nsObjectIsKindOfClass);
    objc_registerClassPair(root);
}
} // namespace

namespace KvObjc
{
// Code run from within the call_once must not come back here, so the registration functions find
// their superclass with lookUpRegistered.
void ensureBuiltinClasses()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // The root goes first: the other classes look up NSObject as their
                       // superclass and would get Nil before it is registered.
                       registerRootClass();
                       registerAppKitClasses();
                   });
}

Class lookUpRegistered(const char* name)
{
    if (!name)
        return Nil;
    std::lock_guard<std::mutex> lock(runtime().classLock);
    const auto it = runtime().classes.find(name);
    // A class that is allocated but not yet registered is answered as Nil.
    return it != runtime().classes.end() && it->second->registered ? it->second : Nil;
}

// Reserves room at the end of the instance variables and returns its offset: with 4 bytes in use,
// 8 bytes aligned to 8 go at offset 8 and the size becomes 16. A subclass copies the size when it
// is allocated, so bytes added to its superclass later would not reach it.
size_t addInstanceBytes(Class cls, size_t size, size_t align)
{
    std::unique_lock<std::shared_mutex> lock(runtime().methodLock);
    const size_t offset = alignUp(cls->instanceSize, align);
    cls->instanceSize = offset + size;
    return offset;
}

char* instanceVariables(id object)
{
    return reinterpret_cast<char*>(object) + kHeaderSize;
}

// False for a nil object, and for a Nil class too, since the loop ends before comparing Nil.
bool isKindOf(id object, Class cls)
{
    for (Class c = object ? object->isa : Nil; c; c = c->superclass)
    {
        if (c == cls)
            return true;
    }
    return false;
}

long liveObjectCount()
{
    return runtime().liveObjects;
}

void makeImmortal(id object)
{
    // The flag test keeps a second call from lowering the live count twice. From here on retain,
    // release and autorelease ignore the object.
    if (object && !object->immortal)
    {
        object->immortal = true;
        --runtime().liveObjects;
    }
}
} // namespace KvObjc

SEL sel_registerName(const char* name)
{
    if (!name)
        return nullptr;
    Runtime& r = runtime();
    std::lock_guard<std::mutex> lock(r.selectorLock);
    // Creates an empty slot for a new name, filled just below; a known name returns its existing
    // selector.
    auto& sel = r.selectors[name];
    if (!sel)
        sel.reset(new objc_selector{name});
    return sel.get();
}

const char* sel_getName(SEL sel)
{
    return sel ? sel->name.c_str() : "<null selector>";
}

id objc_getClass(const char* name)
{
    return reinterpret_cast<id>(objc_lookUpClass(name));
}

Class objc_lookUpClass(const char* name)
{
    KvObjc::ensureBuiltinClasses();
    return KvObjc::lookUpRegistered(name);
}

Class object_getClass(id object)
{
    return object ? object->isa : Nil;
}

const char* class_getName(Class cls)
{
    return cls ? cls->name.c_str() : "nil";
}

Class class_getSuperclass(Class cls)
{
    return cls ? cls->superclass : Nil;
}

IMP objc_msg_lookup(id receiver, SEL op)
{
    if (!receiver || !op)
        return nullptr;
    // The lock ends with the lookup, before the caller invokes the method, so methods are free to
    // send messages or add methods themselves.
    std::shared_lock<std::shared_mutex> lock(runtime().methodLock);
    // The nearest class wins, which is what makes overriding work.
    for (Class cls = receiver->isa; cls; cls = cls->superclass)
    {
        const auto it = cls->methods.find(op);
        if (it != cls->methods.end())
            return it->second;
    }
    return nullptr;
}

id objc_retain(id object)
{
    if (object && !object->immortal)
        object->retainCount.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void objc_release(id object)
{
    if (!object || object->immortal)
        return;
    // fetch_sub returns the old count, so 1 means this was the last reference. Acquire-release
    // ordering lets the disposing thread see what other threads wrote before their own releases.
    if (object->retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        dispose(object);
}

// Does not retain: the caller's reference passes to this thread's stack, which releases it later.
id objc_autorelease(id object)
{
    if (object && !object->immortal)
        autoreleaseStack().objects.push_back(object);
    return object;
}

void* objc_autoreleasePoolPush()
{
    // With 3 objects on the stack the token is 4, and popping it drains back to 3. The added one
    // keeps the token of an empty stack from being null, which pop ignores.
    return reinterpret_cast<void*>(autoreleaseStack().objects.size() + 1);
}

void objc_autoreleasePoolPop(void* pool)
{
    const size_t token = reinterpret_cast<size_t>(pool);
    if (token > 0)
        autoreleaseStack().drainTo(token - 1);
}

void objc_setAssociatedObject(id object, const void* key, id value, int policy)
{
    if (!object)
        return;
    // Retained before the old value is released, so setting the same object again cannot free it.
    if (value && policy != OBJC_ASSOCIATION_ASSIGN)
        objc_retain(value);
    std::pair<id, int> old{nil, OBJC_ASSOCIATION_ASSIGN};
    {
        std::lock_guard<std::mutex> lock(runtime().associationLock);
        auto*& map = object->associations;
        if (!map)
            map = new std::map<const void*, std::pair<id, int>>;
        const auto it = map->find(key);
        if (it != map->end())
        {
            old = it->second;
            map->erase(it);
        }
        if (value)
            map->emplace(key, std::make_pair(value, policy));
    }
    // Released outside the lock: the last release may free objects with associations.
    if (old.first && old.second != OBJC_ASSOCIATION_ASSIGN)
        objc_release(old.first);
}

// The result is not retained; it may go away once the association is replaced or removed.
id objc_getAssociatedObject(id object, const void* key)
{
    if (!object)
        return nil;
    std::lock_guard<std::mutex> lock(runtime().associationLock);
    if (!object->associations)
        return nil;
    const auto it = object->associations->find(key);
    return it == object->associations->end() ? nil : it->second.first;
}

Class objc_allocateClassPair(Class superclass, const char* name, size_t /*extraBytes*/)
{
    if (!name)
        return Nil;
    Runtime& r = runtime();
    std::lock_guard<std::mutex> lock(r.classLock);
    // The name is taken from allocation on, even before registration.
    if (r.classes.count(name))
        return Nil;

    auto* cls = new objc_class;
    auto* meta = new objc_class;
    // Class objects are never freed, so retaining or releasing them has no effect.
    cls->immortal = meta->immortal = true;
    cls->name = meta->name = name;
    meta->isMeta = true;
    cls->isa = meta;
    cls->superclass = superclass;
    if (superclass)
    {
        std::shared_lock<std::shared_mutex> methods(r.methodLock);
        cls->instanceSize = superclass->instanceSize;
        // Metaclasses mirror the class hierarchy, so class methods are inherited just as instance
        // methods are.
        meta->superclass = superclass->isa;
        meta->isa = superclass->isa->isa; // the root metaclass
    }
    else
    {
        // A root class: its class methods fall back on its instance methods.
        meta->superclass = cls;
        meta->isa = meta;
    }
    r.classes.emplace(name, cls);
    return cls;
}

void objc_registerClassPair(Class cls)
{
    if (!cls)
        return;
    std::lock_guard<std::mutex> lock(runtime().classLock);
    cls->registered = true;
}

bool class_addMethod(Class cls, SEL name, IMP imp, const char* /*types*/)
{
    if (!cls || !name || !imp)
        return false;
    std::unique_lock<std::shared_mutex> lock(runtime().methodLock);
    // emplace keeps an existing method and reports false. Each class has its own table, so a
    // subclass can still add a selector its superclass has.
    return cls->methods.emplace(name, imp).second;
}

id class_createInstance(Class cls, size_t extraBytes)
{
    static const SEL cxxConstruct = sel_registerName(".cxx_construct");
    if (!cls)
        return nil;
    // One zeroed block holds header, instance variables and extra bytes; members without a
    // constructor hook therefore start as zero.
    void* memory = std::calloc(1, kHeaderSize + instanceSize(cls) + extraBytes);
    if (!memory)
        return nil;
    id object = new (memory) objc_object;
    object->isa = cls;
    ++runtime().liveObjects;

    // Instance state is built from the root class down.
    std::vector<Class> chain;
    for (Class c = cls; c; c = c->superclass)
        chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        // ownMethod makes each class's constructor run once, on its own part of the object;
        // classes without one are skipped.
        if (IMP imp = ownMethod(*it, cxxConstruct))
            reinterpret_cast<Hook>(imp)(object, cxxConstruct);
    }
    return object;
}

void* object_getIndexedIvars(id object)
{
    // Skips the rounded instance variables, landing on the extraBytes that class_createInstance
    // reserved.
    return object ? KvObjc::instanceVariables(object) + instanceSize(object->isa) : nullptr;
}
