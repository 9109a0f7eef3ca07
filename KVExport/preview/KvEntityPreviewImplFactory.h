#ifndef KV_ENTITY_PREVIEW_IMPL_FACTORY_H
#define KV_ENTITY_PREVIEW_IMPL_FACTORY_H

#include "KvExportDefs.h"

#include "KvEntityPreview.h"

// Makes the library's entity previews for the host. The entity-preview worker pools (the
// render pool and the composer pool) start with the first preview or the first document,
// and stop at module shut-down; while the host's gate says that it keeps the pools to
// itself, the factory leaves them alone.
class KVEXPORT_API CKvEntityPreviewImplFactory : public CKvSelectionSetPreviewFactory
{
public:
    CKvEntityPreviewImplFactory();
    ~CKvEntityPreviewImplFactory() override;

    // Starts the pools, then answers a new CKvEntityPreviewImpl.
    CKvEntityPreviewPtr CreatePreview() override;

    // Start the pools when they are not running / stop them (abort and join) and empty them;
    // both do nothing while the host's gate keeps the pools.
    static void Init();
    static void Uninit();
    // Whether the pools were started and not stopped since.
    static bool PoolsStarted();
};

#endif
