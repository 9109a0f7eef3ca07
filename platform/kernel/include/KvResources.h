#pragma once

// The host's resources object: what this build of the host offers.
class CKvResources
{
public:
    virtual ~CKvResources();
    // True when the host offers export to EPS and TIFF files.
    virtual bool isEpsTiffExportEnabled() const;
    // True when drawing devices must not make OpenGL print contexts; the default answer is
    // true, as on a platform without the OpenGL print library.
    virtual bool isGLPrintContextVetoed() const;
};

// The host's resources; never null.
CKvResources* GetKvResources();
