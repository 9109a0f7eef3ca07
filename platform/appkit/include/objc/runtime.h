#pragma once

// A small Objective-C runtime for C++. Objects, classes and selectors behave like their
// Apple namesakes: messages are dispatched by selector through the receiver's class and its
// superclasses, class objects are objects too (class methods live on their metaclass),
// objects are reference counted with per-thread autorelease pools, and associated objects
// hang off any object.
//
// A message is sent by looking up its implementation and calling it with the exact type:
//     IMP imp = objc_msg_lookup(receiver, sel_registerName("setLeftMargin:"));
//     if (imp) reinterpret_cast<void (*)(id, SEL, CGFloat)>(imp)(receiver, sel, 36.0);

#include <cstddef>

typedef struct objc_object* id;
typedef struct objc_class* Class;
typedef const struct objc_selector* SEL;
typedef void (*IMP)(void);

#ifndef nil
#define nil nullptr
#endif
#ifndef Nil
#define Nil nullptr
#endif

// Selectors are interned: the same name always answers the same SEL.
SEL sel_registerName(const char* name);
const char* sel_getName(SEL sel);

// The class object of that name as an object (to send class methods to), or nil.
id objc_getClass(const char* name);
Class objc_lookUpClass(const char* name);
// For an instance its class, for a class object its metaclass; Nil for nil.
Class object_getClass(id object);
const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);

// The implementation of op for the receiver (its class first, then the superclasses), or
// null for a nil receiver or a selector that no class of the chain implements.
IMP objc_msg_lookup(id receiver, SEL op);

id objc_retain(id object);
// The last release runs the class's "dealloc" method when it has one, then frees the
// object and releases its retained associated objects.
void objc_release(id object);
id objc_autorelease(id object);
void* objc_autoreleasePoolPush();
// Releases everything autoreleased since the matching push (inner pools included).
// Objects still autoreleased when a thread ends are released then.
void objc_autoreleasePoolPop(void* pool);

enum
{
    OBJC_ASSOCIATION_ASSIGN = 0,
    OBJC_ASSOCIATION_RETAIN_NONATOMIC = 1,
    OBJC_ASSOCIATION_RETAIN = 01401
};
// A nil value removes the association; a retained value is released when replaced or
// when its owner is freed.
void objc_setAssociatedObject(id object, const void* key, id value, int policy);
id objc_getAssociatedObject(id object, const void* key);

// Classes made at run time: allocate, add methods (class methods on the metaclass,
// object_getClass of the class object), then register. Allocating a name already in use
// answers Nil.
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
void objc_registerClassPair(Class cls);
// False when the class itself already has a method for that selector.
bool class_addMethod(Class cls, SEL name, IMP imp, const char* types);
// A new instance with a retain count of one and extraBytes of zeroed storage, reached
// through object_getIndexedIvars.
id class_createInstance(Class cls, size_t extraBytes);
void* object_getIndexedIvars(id object);
