#ifndef KV_TESTS_DRAG_FIXTURE_H
#define KV_TESTS_DRAG_FIXTURE_H

// What the host's drag code has at hand, for the entity-preview tests, example and
// benchmark: the entities of a layer of a drawing, a view onto the drawing's model space, a
// bounded wait for a preview, and a plot of the same entities through the same view.

#include "KvEntityPreview.h"
#include "KvGDIContext.h"
#include "KvViewDrawInfo.h"
#include "KvViewImpl.h"

#include "AbstractViewPE.h"
#include "DbDatabase.h"
#include "DbEntity.h"
#include "DbObjectIterator.h"
#include "DbSymbolTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>

#include <functional>

namespace KvDrag
{
typedef OdArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId>> IdArray;
typedef OdArray<OdSmartPtr<OdDbEntity>, OdObjectsAllocator<OdSmartPtr<OdDbEntity>>> EntityArray;

// The model-space entities on the layer (every one for an empty name), in drawing order.
inline IdArray layerEntities(OdDbDatabase* db, const OdString& layer)
{
    IdArray ids;
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
    {
        OdDbEntityPtr entity = it->entity();
        if (!entity.isNull() && (layer.isEmpty() || entity->layer().iCompare(layer) == 0))
            ids.append(it->objectId());
    }
    return ids;
}

inline EntityArray openAll(const IdArray& ids)
{
    EntityArray entities;
    for (const OdDbObjectId& id : ids)
    {
        OdDbEntityPtr entity = OdDbEntity::cast(id.openObject().get());
        if (!entity.isNull())
            entities.append(entity);
    }
    return entities;
}

// The box of what the entities draw, in world coordinates.
inline OdGeExtents3d extentsOf(const IdArray& ids)
{
    OdGeExtents3d box;
    for (const OdDbObjectId& id : ids)
    {
        OdDbEntityPtr entity = OdDbEntity::cast(id.openObject().get());
        OdGeExtents3d e;
        if (!entity.isNull() && odgiExtentsFunc()(entity.get(), OdGeMatrix3d::kIdentity, e, nullptr))
            box.addExt(e);
    }
    return box;
}

// A parallel plan view of width by height pixels showing the box with a margin, with the
// field of the viewport's shape.
inline CKvViewImplPtr planView(const OdGeExtents3d& box, int width, int height)
{
    CKvViewImplPtr view = CKvViewImpl::createObject();
    const OdGePoint3d c((box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2,
                        0);
    double fw = (box.maxPoint().x - box.minPoint().x) * 1.1, fh = (box.maxPoint().y - box.minPoint().y) * 1.1;
    if (fw / fh > double(width) / height)
        fh = fw * height / width;
    else
        fw = fh * width / height;
    view->setView(c + OdGeVector3d::kZAxis, c, OdGeVector3d::kYAxis, fw, fh);
    view->setViewport(OdGsDCRectDouble(OdGePoint2d(0, height), OdGePoint2d(width, 0)));
    return view;
}

// Runs the event loop until the test answers true or the deadline passes; answers the test.
inline bool waitUntil(const std::function<bool()>& done, int deadlineMs = 30000)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline bool waitReady(const CKvEntityPreview& preview, int deadlineMs = 30000)
{
    return waitUntil([&] { return preview.IsPreviewReady(); }, deadlineMs);
}

// The plot of the entities through the view on one thread: the render layer's painter
// context on a transparent image of the view's size, text without antialiasing as the
// preview draws it.
inline QImage plotEntities(const EntityArray& entities, CKvView* view, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CKvViewDrawInfo info;
    info.InitializeFromView(view, nullptr);
    CKvGDIContext context(true);
    context.SetPainter(&painter);
    context.SetUseTextAntialiasing(false);
    context.BeginUpdate(info);
    for (const OdSmartPtr<OdDbEntity>& entity : entities)
        context.DrawObject(entity.get());
    context.EndUpdate();
    painter.end();
    return image;
}

// The copies of the entities as the modifier leaves them.
inline EntityArray modified(const IdArray& ids, const CKvEntityDraggingPreviewModifier& modifier)
{
    EntityArray result;
    for (const OdSmartPtr<OdDbEntity>& entity : openAll(ids))
        for (const OdSmartPtr<OdDbEntity>& each : modifier(OdDbEntity::cast(entity->clone().get())))
            result.append(each);
    return result;
}
} // namespace KvDrag

#endif
