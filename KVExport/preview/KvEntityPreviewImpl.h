#ifndef KV_ENTITY_PREVIEW_IMPL_H
#define KV_ENTITY_PREVIEW_IMPL_H

#include "KvExportDefs.h"

#include "KvEntityPreview.h"
#include "KvRenderThreadBase.h"
#include "KvWorkerTask.h"
#include "KvWorkers.h"

// The entity preview's pools: chunks render on render threads (registered with the drawings
// SDK around each task), the composer runs on a plain worker thread.
typedef TKvWorkers<CKvWorkerTask, TKvWorkerThread<CKvWorkerTask, CKvRenderThreadBase, CKvEmptyLocals>,
                   CKvEmptyLocals>
    CKvEntityPreviewRenderWorkers;
typedef TKvWorkers<CKvWorkerTask, TKvWorkerThread<CKvWorkerTask, CKvWorkerThread, CKvEmptyLocals>,
                   CKvEmptyLocals>
    CKvEntityPreviewComposerWorkers;

// The library's entity preview: the host's preview of a selection of entities, drawn by the
// entity-preview worker pools. Made by CKvEntityPreviewImplFactory.
class KVEXPORT_API CKvEntityPreviewImpl : public CKvEntityPreview
{
public:
    ODRX_DECLARE_MEMBERS(CKvEntityPreviewImpl);
    ~CKvEntityPreviewImpl() override;

    // Built at load with the automatic thread count and no thread; started by the factory.
    static CKvEntityPreviewRenderWorkers s_RenderWorkers;
    static CKvEntityPreviewComposerWorkers s_ComposerWorkers;

protected:
    CKvEntityPreviewImpl();
};

#endif
