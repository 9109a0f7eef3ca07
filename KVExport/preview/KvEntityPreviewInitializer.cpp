/*
 * Brings the preview worker pools up whenever a document is created, by forwarding that event to
 * the factory.
 */
#include "KvEntityPreviewInitializer.h"

#include "KvEntityPreviewImplFactory.h"

CKvEntityPreviewInitializer::CKvEntityPreviewInitializer() = default;

CKvEntityPreviewInitializer::~CKvEntityPreviewInitializer() = default;

void CKvEntityPreviewInitializer::DocumentCreated(void*)
{
    CKvEntityPreviewImplFactory::Init();
}
