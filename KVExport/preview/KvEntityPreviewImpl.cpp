#include "KvEntityPreviewImpl.h"

ODRX_CONS_DEFINE_MEMBERS(CKvEntityPreviewImpl, CKvEntityPreview, RXIMPL_CONSTR)

CKvEntityPreviewImpl::CKvEntityPreviewImpl() = default;

CKvEntityPreviewImpl::~CKvEntityPreviewImpl() = default;
