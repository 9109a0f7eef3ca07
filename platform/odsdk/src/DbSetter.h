// Setters of database objects: check the object is open for write, then store the value.
#ifndef DB_SETTER_H
#define DB_SETTER_H

// Expands to the whole definition of one setter, so it stands at file scope and needs no semicolon
// after it. setterName has to be declared in the class with the same ValueType, which is pasted in
// as written: "const OdString&" takes the value by reference, "double" by value. The assignment
// comes after assertWriteEnabled(), so the member keeps its old value if that check throws. The
// value is stored as given, with no range check; a setter that must convert or limit its input is
// written out by hand.
#define OD_DEFINE_SETTER(ClassName, setterName, ValueType, member)                                           \
    void ClassName::setterName(ValueType value)                                                              \
    {                                                                                                        \
        assertWriteEnabled();                                                                                \
        member = value;                                                                                      \
    }

// Copies the listed members from a source of the same class.
#define OD_COPY_FROM(ClassName, BaseName, ...)                                                               \
    void ClassName::copyFrom(const OdRxObject* pSource)                                                      \
    {                                                                                                        \
        BaseName::copyFrom(pSource);                                                                         \
        const ClassName* pSrc = dynamic_cast<const ClassName*>(pSource);                                     \
        if (pSrc && pSrc != this)                                                                            \
        {                                                                                                    \
            __VA_ARGS__                                                                                      \
        }                                                                                                    \
    }

#endif
