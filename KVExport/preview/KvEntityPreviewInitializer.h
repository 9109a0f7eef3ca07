#ifndef KV_ENTITY_PREVIEW_INITIALIZER_H
#define KV_ENTITY_PREVIEW_INITIALIZER_H

#include "KvExportDefs.h"

#include "KvSystemServices.h"

#include "RxObject.h"

// Starts the entity-preview worker pools when the host opens a document. Module start-up
// makes one, as an OdStaticRxObject in the SDK's memory, and adds it to the host's document
// manager.
class KVEXPORT_API CKvEntityPreviewInitializer : public OdRxObject, public CKvDocumentManagerReactor
{
public:
    ODRX_HEAP_OPERATORS()

    CKvEntityPreviewInitializer();
    ~CKvEntityPreviewInitializer() override;

    void DocumentCreated(void* doc) override;
};

#endif
