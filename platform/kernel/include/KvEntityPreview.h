#pragma once

#include <vector>

#include "RxObject.h"

class CKvSelectionSetPreviewFactory;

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
