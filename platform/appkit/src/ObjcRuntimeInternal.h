#pragma once

// The runtime's object and class records, for the classes that the stand-in builds in C++.

#include <atomic>
#include <map>
#include <string>
#include <unordered_map>

#include "objc/runtime.h"

struct objc_object
{
    Class isa = nullptr;
    std::atomic<long> retainCount{1};
    // Class objects and constant strings are never freed and do not count as live objects.
    bool immortal = false;
    // key -> (value, policy); guarded by the runtime's association lock.
    std::map<const void*, std::pair<id, int>>* associations = nullptr;
};

struct objc_class : objc_object
{
    Class superclass = nullptr;
    std::string name;
    bool isMeta = false;
    bool registered = false;
    // Bytes of instance variables after the object header, this class's and its
    // superclasses'; guarded by the runtime's method lock like methods.
    size_t instanceSize = 0;
    std::unordered_map<SEL, IMP> methods;
};

namespace KvObjc
{
// Registers NSObject and the AppKit classes once; the public lookups call it.
void ensureBuiltinClasses();
// Called from ensureBuiltinClasses after the root class exists.
void registerAppKitClasses();

// A registered class by name, without making the built-in classes first.
Class lookUpRegistered(const char* name);

// Reserves size bytes aligned to align for the class's own instance variables (before any
// instance exists) and answers their offset in the object's instance-variable area.
size_t addInstanceBytes(Class cls, size_t size, size_t align);
char* instanceVariables(id object);

bool isKindOf(id object, Class cls);
void makeImmortal(id object);
// Instances made and not yet freed, immortal ones not counted.
long liveObjectCount();

// Casts an implementation to the type it is called with, and back.
template <typename F> IMP toIMP(F* f)
{
    return reinterpret_cast<IMP>(f);
}

// Adds an instance method (or a class method) implemented by a C++ function taking
// (id self, SEL _cmd, arguments...).
template <typename F> void addMethod(Class cls, const char* selector, F* f)
{
    class_addMethod(cls, sel_registerName(selector), toIMP(f), "");
}
template <typename F> void addClassMethod(Class cls, const char* selector, F* f)
{
    addMethod(object_getClass(reinterpret_cast<id>(cls)), selector, f);
}
} // namespace KvObjc
