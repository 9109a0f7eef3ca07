// The drag modifier of a move: the copies of the dragged entities displaced.
#include "KvEntityDraggingPreviewModifier.h"

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbPlanarEntities.h"
#include "DbText.h"

#include <vector>

namespace
{
// Moves the entity in place; false for a kind that cannot be moved here.
bool displace(OdDbEntity* entity, const OdGeVector3d& d)
{
    // The casts are tried in turn and the first that fits handles the entity. A cast also accepts
    // derived classes, so an attribute, which derives from OdDbText, is moved as text.
    if (OdDbLinePtr line = OdDbLine::cast(entity))
    {
        line->setStartPoint(line->startPoint() + d);
        line->setEndPoint(line->endPoint() + d);
    }
    else if (OdDbCirclePtr circle = OdDbCircle::cast(entity))
        circle->setCenter(circle->center() + d);
    else if (OdDbArcPtr arc = OdDbArc::cast(entity))
        arc->setCenter(arc->center() + d);
    else if (OdDbEllipsePtr ellipse = OdDbEllipse::cast(entity))
        ellipse->setCenter(ellipse->center() + d);
    else if (OdDbPolylinePtr polyline = OdDbPolyline::cast(entity))
    {
        // The vertices lie in the plane of the elevation: x and y move, z moves the plane.
        struct Vertex
        {
            OdGePoint2d point;
            double bulge, startWidth, endWidth;
        };
        // The vertices are saved in full before the reset below discards them; point, bulge and
        // both widths are what addVertexAt needs to rebuild each one.
        std::vector<Vertex> vertices(polyline->numVerts());
        for (unsigned int i = 0; i < vertices.size(); ++i)
        {
            polyline->getPointAt(i, vertices[i].point);
            vertices[i].bulge = polyline->getBulgeAt(i);
            polyline->getWidthsAt(i, vertices[i].startWidth, vertices[i].endWidth);
        }
        // Read before the reset and set again once the vertices are back, so that the outline
        // stays closed or open as it was.
        const bool closed = polyline->isClosed();
        polyline->reset(static_cast<unsigned int>(vertices.size()));
        // Bulges and widths go back unchanged, since a shift alters neither shape nor size. With d
        // = (3, 4, 5), a vertex at (1, 1) on elevation 2 is added at (4, 5) and the elevation
        // becomes 7.
        for (unsigned int i = 0; i < vertices.size(); ++i)
            polyline->addVertexAt(i, OdGePoint2d(vertices[i].point.x + d.x, vertices[i].point.y + d.y),
                                  vertices[i].bulge, vertices[i].startWidth, vertices[i].endWidth);
        polyline->setClosed(closed);
        polyline->setElevation(polyline->elevation() + d.z);
    }
    else if (OdDbTextPtr text = OdDbText::cast(entity))
    {
        text->setPosition(text->position() + d);
        // Text with a justification other than the default is placed by its alignment point, so
        // both points must move by the same amount.
        text->setAlignmentPoint(text->alignmentPoint() + d);
    }
    else if (OdDbMTextPtr mtext = OdDbMText::cast(entity))
        mtext->setLocation(mtext->location() + d);
    else if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity))
        reference->setPosition(reference->position() + d);
    else if (OdDbPointPtr point = OdDbPoint::cast(entity))
        point->setPosition(point->position() + d);
    else if (OdDbFilledQuadPtr quad = OdDbFilledQuad::cast(entity))
    {
        for (int i = 0; i < 4; ++i)
        {
            OdGePoint3d p;
            quad->getPointAt(i, p);
            quad->setPointAt(i, p + d);
        }
    }
    else
        return false;
    return true;
}
} // namespace

CKvEntityDraggingPreviewModifier
CKvEntityDraggingPreviewModifier::Displacement(const OdGeVector3d& displacement)
{
    // The displacement is captured by value because the modifier runs after this call has
    // returned.
    return CKvEntityDraggingPreviewModifier(
        [displacement](OdSmartPtr<OdDbEntity> entity)
        {
            // Stays empty for a null entity or a kind that displace() refuses, so such an entity
            // is left out instead of being shown unmoved.
            Result drawn;
            if (!entity.isNull() && displace(entity.get(), displacement))
                drawn.append(entity);
            return drawn;
        });
}
