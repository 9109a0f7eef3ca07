#pragma once

// Keeps a C++ object of type T inside every instance of a runtime class: constructed when
// the instance is made and destroyed when it is freed, through the runtime's
// ".cxx_construct" and ".cxx_destruct" methods, as compiled Objective-C++ classes do.

#include <new>

#include "ObjcRuntimeInternal.h"

namespace KvObjc
{
template <typename T> class ClassState
{
public:
    // Call once, on the freshly allocated class, before it is registered.
    static void attach(Class cls)
    {
        s_class = cls;
        s_offset = addInstanceBytes(cls, sizeof(T), alignof(T));
        class_addMethod(cls, sel_registerName(".cxx_construct"), toIMP(&construct), "@@:");
        class_addMethod(cls, sel_registerName(".cxx_destruct"), toIMP(&destruct), "v@:");
    }

    // The state of an instance of the class (or of a subclass).
    static T& of(id object)
    {
        return *std::launder(reinterpret_cast<T*>(instanceVariables(object) + s_offset));
    }
    // Null when the object is nil or not an instance of the class.
    static T* find(id object) { return object && isKindOf(object, s_class) ? &of(object) : nullptr; }

private:
    static id construct(id self, SEL)
    {
        new (instanceVariables(self) + s_offset) T();
        return self;
    }
    static void destruct(id self, SEL) { of(self).~T(); }

    static inline Class s_class = nullptr;
    static inline size_t s_offset = 0;
};
} // namespace KvObjc
