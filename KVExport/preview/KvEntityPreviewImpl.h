#ifndef KV_ENTITY_PREVIEW_IMPL_H
#define KV_ENTITY_PREVIEW_IMPL_H

#include "KvExportDefs.h"

#include "KvEntityPreview.h"

// The library's entity preview: the host's preview of a selection of entities, drawn by the
// entity-preview worker pools. Made by CKvEntityPreviewImplFactory.
class KVEXPORT_API CKvEntityPreviewImpl : public CKvEntityPreview
{
public:
    ODRX_DECLARE_MEMBERS(CKvEntityPreviewImpl);
    ~CKvEntityPreviewImpl() override;

protected:
    CKvEntityPreviewImpl();
};

#endif
