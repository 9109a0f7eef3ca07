#pragma once

#include <functional>

#include "DbEntity.h"
#include "Ge/GeVector3d.h"
#include "OdArray.h"

// What the host's drag does to each entity of a preview: it gets a copy of the entity and
// answers the entities to draw in its place (the copy moved, rotated or scaled, or nothing).
// A copyable value; a default-constructed modifier is null.
class CKvEntityDraggingPreviewModifier
{
public:
    typedef OdArray<OdSmartPtr<OdDbEntity>> Result;
    typedef std::function<Result(OdSmartPtr<OdDbEntity>)> Function;

    CKvEntityDraggingPreviewModifier() = default;
    explicit CKvEntityDraggingPreviewModifier(Function function) : m_function(std::move(function)) {}

    // The host's move of a selection: each copy displaced by the vector. Lines, arcs,
    // circles, ellipses, light-weight polylines, texts, paragraph texts, block references,
    // points, solids and traces move; any other kind is left out of the picture.
    static CKvEntityDraggingPreviewModifier Displacement(const OdGeVector3d& displacement);

    bool IsNull() const { return !m_function; }
    // A null modifier answers the entity itself.
    Result operator()(OdSmartPtr<OdDbEntity> entity) const
    {
        if (!m_function)
        {
            Result same;
            same.append(entity);
            return same;
        }
        return m_function(std::move(entity));
    }

private:
    Function m_function;
};
