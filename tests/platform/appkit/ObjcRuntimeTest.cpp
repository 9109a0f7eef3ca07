/*
 * Checks the Objective-C runtime's classes, message lookup, reference counts, associated objects
 * and autorelease pools, using three small classes built at run time. Instances of two of them
 * carry a pointer to a counter in the test, which their dealloc increments, so a test can tell at
 * which release an object died. The classes are registered once and shared, while counters belong
 * to each test. Where the number of live objects is compared as well, it is measured against a
 * value taken earlier in the same test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "AppKitTestSupport.h"
#include "objc/runtime.h"

using AppKitTest::send;

namespace
{
// A runtime class whose instances count their deallocations into the int that their
// indexed ivars point to.
int* deallocCounter(id self)
{
    // Valid only for objects from newTracked, which reserves room for this pointer behind the
    // instance and fills it in.
    return *static_cast<int**>(object_getIndexedIvars(self));
}
// Overrides dealloc without calling NSObject's. The tests still expect the live count to fall and
// associated values to be released, so neither may depend on that call.
void countDealloc(id self, SEL)
{
    ++*deallocCounter(self);
}
long baseValue(id, SEL)
{
    return 1;
}
long derivedValue(id, SEL)
{
    return 2;
}
long baseOther(id, SEL, long x)
{
    return x * 10;
}
long classValue(id, SEL)
{
    return 100;
}

// The cast drops the signature, so the types named at each send must match the function's own.
template <typename F> IMP imp(F* f)
{
    return reinterpret_cast<IMP>(f);
}

struct TestClasses
{
    Class base, derived, plain;

    TestClasses()
    {
        // A class gets its methods between allocation and registration, and the base is registered
        // before a subclass is made from it.
        base = objc_allocateClassPair(objc_lookUpClass("NSObject"), "KvTestBase", 0);
        EXPECT_TRUE(class_addMethod(base, sel_registerName("value"), imp(&baseValue), "q@:"));
        // A selector the class already has is refused and the first implementation stays, which is
        // why "value" on the base later answers 1.
        EXPECT_FALSE(class_addMethod(base, sel_registerName("value"), imp(&derivedValue), "q@:"));
        class_addMethod(base, sel_registerName("other:"), imp(&baseOther), "q@:q");
        class_addMethod(base, sel_registerName("dealloc"), imp(&countDealloc), "v@:");
        // The class of a class object is its metaclass; a method added there answers to the class,
        // not to its instances.
        class_addMethod(object_getClass(reinterpret_cast<id>(base)), sel_registerName("classValue"),
                        imp(&classValue), "q@:");
        objc_registerClassPair(base);

        derived = objc_allocateClassPair(base, "KvTestDerived", 0);
        class_addMethod(derived, sel_registerName("value"), imp(&derivedValue), "q@:");
        objc_registerClassPair(derived);

        plain = objc_allocateClassPair(objc_lookUpClass("NSObject"), "KvTestPlain", 0);
        objc_registerClassPair(plain);
    }
};

// Built on first use and kept for the whole run, because a class name can be registered only once.
const TestClasses& classes()
{
    static const TestClasses c;
    return c;
}

id newTracked(Class cls, int* counter)
{
    // The extra bytes hold the counter's address. The counter must outlive the object, since
    // dealloc writes through it.
    const id object = class_createInstance(cls, sizeof(int*));
    *static_cast<int**>(object_getIndexedIvars(object)) = counter;
    return object;
}

TEST(ObjcRuntime, MessagesReachTheImplementationOfTheReceiversClass)
{
    const TestClasses& c = classes();
    EXPECT_EQ(objc_lookUpClass("KvTestDerived"), c.derived);
    EXPECT_EQ(objc_getClass("KvTestBase"), reinterpret_cast<id>(c.base));
    EXPECT_EQ(objc_allocateClassPair(c.base, "KvTestBase", 0), Nil) << "names are unique";
    EXPECT_EQ(objc_getClass("KvNoSuchClass"), nil);
    // The name is put together at run time, so equal selectors show that they are matched by text
    // and not by the literal's address.
    EXPECT_EQ(sel_registerName("value"), sel_registerName(std::string("val").append("ue").c_str()));
    EXPECT_STREQ(sel_getName(sel_registerName("other:")), "other:");

    int deallocs = 0;
    const id base = newTracked(c.base, &deallocs);
    const id derived = newTracked(c.derived, &deallocs);
    EXPECT_EQ(object_getClass(derived), c.derived);
    EXPECT_EQ(send<long>(base, "value"), 1);
    EXPECT_EQ(send<long>(derived, "value"), 2) << "the subclass's override";
    EXPECT_EQ(send<long>(derived, "other:", 4L), 40) << "inherited";
    EXPECT_TRUE(send<bool>(derived, "isKindOfClass:", reinterpret_cast<id>(c.base)));
    EXPECT_FALSE(send<bool>(base, "isKindOfClass:", reinterpret_cast<id>(c.derived)));

    // Class methods are found on the metaclass, and inherited by subclasses' class objects.
    EXPECT_EQ(send<long>(reinterpret_cast<id>(c.derived), "classValue"), 100);
    EXPECT_EQ(objc_msg_lookup(base, sel_registerName("classValue")), nullptr);
    // NSObject's class methods make instances of the receiving class.
    const long live = AppKitTest::liveObjects();
    // The plain class is used here because alloc reserves no room for a counter, which the tracked
    // classes' dealloc would write through.
    const id allocated = send(send(reinterpret_cast<id>(c.plain), "alloc"), "init");
    EXPECT_EQ(object_getClass(allocated), c.plain);
    EXPECT_EQ(AppKitTest::liveObjects(), live + 1);
    send<void>(allocated, "release");
    EXPECT_EQ(AppKitTest::liveObjects(), live);

    EXPECT_EQ(objc_msg_lookup(base, sel_registerName("noSuchMethod")), nullptr);
    EXPECT_EQ(objc_msg_lookup(nil, sel_registerName("value")), nullptr);
    // The lookup on nil finds nothing, yet sending to nil is allowed and gives zero.
    EXPECT_EQ(send<long>(nil, "value"), 0);

    objc_release(base);
    objc_release(derived);
    EXPECT_EQ(deallocs, 2);
}

TEST(ObjcRuntime, LastReleaseDeallocsAndReleasesAssociatedObjects)
{
    const long before = AppKitTest::liveObjects();
    int ownerDeallocs = 0, valueDeallocs = 0;
    // Associations are told apart by the keys' addresses; the value 0 in both does not matter.
    static const char retainedKey = 0, assignedKey = 0;
    const id owner = newTracked(classes().base, &ownerDeallocs);
    const id first = newTracked(classes().base, &valueDeallocs);
    const id second = newTracked(classes().base, &valueDeallocs);
    const id assigned = newTracked(classes().base, &valueDeallocs);

    objc_setAssociatedObject(owner, &retainedKey, first, OBJC_ASSOCIATION_RETAIN);
    objc_setAssociatedObject(owner, &assignedKey, assigned, OBJC_ASSOCIATION_ASSIGN);
    // Two holds, the creator's and the association's, become one, so the object survives until it
    // is replaced below.
    objc_release(first);
    EXPECT_EQ(valueDeallocs, 0) << "the association keeps it";
    EXPECT_EQ(objc_getAssociatedObject(owner, &retainedKey), first);

    objc_setAssociatedObject(owner, &retainedKey, second, OBJC_ASSOCIATION_RETAIN_NONATOMIC);
    EXPECT_EQ(valueDeallocs, 1) << "a replaced value is released";
    objc_release(second);
    EXPECT_EQ(valueDeallocs, 1);

    objc_retain(owner);
    objc_release(owner);
    EXPECT_EQ(ownerDeallocs, 0) << "not the last release";
    objc_release(owner);
    EXPECT_EQ(ownerDeallocs, 1);
    EXPECT_EQ(valueDeallocs, 2) << "the owner's retained value went with it";

    // An assigned value is not retained, so the owner's end leaves it alive with its creator's
    // hold, to be released here.
    EXPECT_EQ(AppKitTest::liveObjects(), before + 1) << "only the assigned value is left";
    objc_release(assigned);
    EXPECT_EQ(valueDeallocs, 3);
    EXPECT_EQ(AppKitTest::liveObjects(), before);
}

TEST(ObjcRuntime, AutoreleasePoolsDrainInnermostFirstAndAtThreadExit)
{
    int deallocs = 0;
    void* outer = objc_autoreleasePoolPush();
    objc_autorelease(newTracked(classes().base, &deallocs));
    void* inner = objc_autoreleasePoolPush();
    const id kept = send(newTracked(classes().base, &deallocs), "autorelease");
    // The second hold on kept: popping the inner pool takes one away, and the release after the
    // outer pop takes the last.
    objc_retain(kept);
    objc_autoreleasePoolPop(inner);
    EXPECT_EQ(deallocs, 0) << "the inner pool only gave up its hold on kept";
    objc_autoreleasePoolPop(outer);
    EXPECT_EQ(deallocs, 1);
    objc_release(kept);
    EXPECT_EQ(deallocs, 2);

    // Objects a thread autoreleased outside any pool are released when it ends.
    std::thread([&] { objc_autorelease(newTracked(classes().base, &deallocs)); }).join();
    EXPECT_EQ(deallocs, 3);
}
} // namespace
