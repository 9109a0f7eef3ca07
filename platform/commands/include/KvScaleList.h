#pragma once

#include <vector>

#include "KvString.h"

class OdDbDatabase;

// The annotation context of the host's commands.
class CKvObjectAnnotationContext
{
public:
    // Whether the scales that attached drawings bring along are listed too.
    static bool m_bXRefScales;
};

// One named scale of a drawing: paper units to drawing units.
struct CKvScaleListEntry
{
    CKvString name;
    double paperUnits = 1.0;
    double drawingUnits = 1.0;
};

// The named scales of a drawing, as the drawing's scale list ("ACAD_SCALELIST" in the named
// objects dictionary) holds them, in the list's order.
class CKvScaleList
{
public:
    enum ScaleType
    {
        kAllScales = 0,
        kUsedScales = 1,
        kDrawingScales = 2, // every scale of the drawing's list
    };

    CKvScaleList(OdDbDatabase* database, bool xrefScales, bool usedOnly);

    // The scales of that type; empty for a drawing without a scale list.
    std::vector<CKvScaleListEntry> GetScaleList(int type) const;

    // Appends a scale to the drawing's list (the list is made when missing); an entry of
    // the same name is replaced. False for a null database or non-positive units.
    static bool AddScale(OdDbDatabase* database, const CKvString& name, double paperUnits,
                         double drawingUnits);

private:
    std::vector<CKvScaleListEntry> m_scales;
    bool m_usedOnly;
};
