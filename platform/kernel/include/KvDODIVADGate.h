#pragma once

// The host's gate object (of the command library): which features this licence opens.
class CKvDODIVADGate
{
public:
    virtual ~CKvDODIVADGate();
    // True when the host offers export to PDF files.
    virtual bool isPdfExportEnabled() const;
};

// The host's gate; never null.
CKvDODIVADGate* GetKvDODIVADGate();
