#pragma once

// The host's gate object (of the command library): which features this licence opens.
class CKvDODIVADGate
{
public:
    virtual ~CKvDODIVADGate();
    // True when the host offers export to PDF files.
    virtual bool isPdfExportEnabled() const;
    // True when the host keeps the entity-preview worker pools to itself: the plot module
    // then neither starts nor stops them.
    virtual bool keepsEntityPreviewPools() const;
};

// The host's gate; never null.
CKvDODIVADGate* GetKvDODIVADGate();
