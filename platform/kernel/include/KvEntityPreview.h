#pragma once

#include <vector>

#include "DbEntity.h"
#include "DbObjectId.h"
#include "Ge/GePoint3d.h"
#include "KvEntityDraggingPreviewModifier.h"
#include "OdArray.h"
#include "RxObject.h"

class CKvSelectionSetPreviewFactory;
class CKvView;
class QImage;

// The host's preview of a selection of entities, a run-time class of the drawings SDK. The
// plot module derives the working preview from it and registers a factory that makes one;
// the host asks the registered factories for previews.
class CKvEntityPreview : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvEntityPreview);
    ~CKvEntityPreview() override;

    // Registers the factory (no ownership taken; a second registration keeps one entry).
    static void AddFactory(CKvSelectionSetPreviewFactory* factory);
    // Removes it; nothing when it is not registered.
    static void RemoveFactory(CKvSelectionSetPreviewFactory* factory);
    // The registered factories, oldest first.
    static std::vector<CKvSelectionSetPreviewFactory*> Factories();

    // The entities to preview, by id (each given to the modifier before it is drawn, the
    // view centred on the base point when one is given, the picture scale times the view),
    // or as objects; both answer whether there is something to preview.
    virtual bool Init(const OdArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId>>& ids,
                      CKvEntityDraggingPreviewModifier modifier, const OdGePoint3d* basePoint,
                      double scale) = 0;
    virtual bool
    Init(const OdArray<OdSmartPtr<OdDbEntity>, OdObjectsAllocator<OdSmartPtr<OdDbEntity>>>& entities) = 0;
    // Takes the host's view (after Init, and whenever the view changes).
    virtual bool Update(const CKvView* view) = 0;
    // Starts drawing; Stop ends it and empties the picture.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Every entity drawn / some drawn; the picture so far (a null image before any).
    virtual bool IsPreviewReady() const = 0;
    virtual bool IsIntermediatePreviewReady() const = 0;
    virtual const QImage& GetPreview() const = 0;

protected:
    CKvEntityPreview();
};

typedef OdSmartPtr<CKvEntityPreview> CKvEntityPreviewPtr;

// Makes entity previews for the host.
class CKvSelectionSetPreviewFactory
{
public:
    virtual ~CKvSelectionSetPreviewFactory();
    virtual CKvEntityPreviewPtr CreatePreview() = 0;
};
