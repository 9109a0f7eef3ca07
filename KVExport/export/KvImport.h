#ifndef KV_IMPORT_H
#define KV_IMPORT_H

#include "KvExportDefs.h"

#include "KvString.h"

class CKvDocument;

// One import request of the host: the document whose drawing takes the content, the file,
// its format (from the file's suffix) and the uniform scale of a DXF import.
class KVEXPORT_API CKvImportInfo
{
public:
    enum Format
    {
        kDXF = 0,
        kSAT = 1,
        kNotImportable = 3
    };

    // No document, no file, not importable, scale 1.
    CKvImportInfo() = default;
    // The format comes from the file: kNotImportable unless it exists and its suffix is
    // "dxf" or "sat" (any case).
    CKvImportInfo(CKvDocument* document, const CKvString& fileName, double scaleFactor);

    static int GetFormatFromFileName(const CKvString& fileName);

    CKvDocument* GetDocument() const { return m_document; }
    const CKvString& GetFileName() const { return m_fileName; }
    int GetFormat() const { return m_format; }
    double GetScaleFactor() const { return m_scaleFactor; }

private:
    CKvDocument* m_document = nullptr; // the host's, not owned
    CKvString m_fileName;
    int m_format = kNotImportable;
    double m_scaleFactor = 1.0;
};

// Brings the content of a DXF or SAT file into the drawing of a host document. Every import
// answers whether it changed the drawing; a failure leaves the drawing as it was and never
// throws to the host.
class KVEXPORT_API CKvImport
{
public:
    // By the request's format: DXF or SAT; false for anything else.
    static bool Import(const CKvImportInfo& info);
    // Inserts the DXF drawing, scaled uniformly about the origin.
    static bool ImportDXF(const CKvImportInfo& info);
    // Appends the solid of the SAT file to model space at its stored size.
    static bool ImportSAT(const CKvImportInfo& info);
    // Metafiles are not imported: false.
    static bool ImportWMF(const CKvImportInfo& info);
};

#endif
