#pragma once

#include <vector>

#include "KvString.h"
#include "ResBuf.h"

// The host's profile: typed values kept in groups. A key names a value by its groups and its
// own name, joined by "/" ("plotters/PDF/papers/count"); a group key names a group the same
// way. Groups come into being with their first value and keep the order in which their
// sub-groups and values were first stored.
//
// "/" separates the parts of a key, so a part that comes from outside (a device or paper
// name) goes through escapeName first.
class CKvProfile
{
public:
    // How getValue reads a value.
    enum Selector
    {
        kSelectInteger = 1, // a 32-bit integer, result buffer kind 5010
        kSelectReal = 3,    // a double, kind 5001
        kSelectString = 4   // a string, kind 5005
    };
    // The result-buffer kinds that setValue takes.
    enum ValueKind
    {
        kRtReal = 5001,
        kRtString = 5005,
        kRtLong = 5010
    };

    virtual ~CKvProfile();

    // Whether the group holds a value or a sub-group.
    virtual bool hasGroup(const CKvString& groupKey) const = 0;
    // The names of the group's own sub-groups, in store order; empty for a missing group.
    virtual std::vector<CKvString> subGroups(const CKvString& groupKey) const = 0;
    // The value of the key as the selector asks, as a new result buffer of the selector's
    // kind. A missing key reads as 0 or an empty string; numbers read as text give their
    // decimal form, text read as a number its leading number or 0. An unknown selector
    // gives null.
    virtual OdResBufPtr getValue(const CKvString& key, int selector) const = 0;
    // Stores the value (kind 5001, 5005 or 5010) under the key; false, storing nothing, for
    // another kind, a null value or a key without a name.
    virtual bool setValue(const CKvString& key, const OdResBuf* value) = 0;
    // Removes the group with its values and sub-groups.
    virtual void clearGroup(const CKvString& groupKey) = 0;

    // The name as one part of a key: "%", "/", "\" and control characters become "%" and
    // two upper-case hexadecimal digits per UTF-8 byte; unescapeName turns it back.
    static CKvString escapeName(const CKvString& name);
    static CKvString unescapeName(const CKvString& escaped);
};
