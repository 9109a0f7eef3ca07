#pragma once

#include "DbDatabase.h"
#include "KvString.h"

class CKvUserIO;

// What the host hands to a command: the drawing it works on, the drawing's document with
// its file and display names, and the user-input object.
class CKvCommandContext
{
public:
    CKvCommandContext(OdDbDatabase* database, const CKvString& drawingFileName,
                      const CKvString& documentName);
    virtual ~CKvCommandContext();

    OdDbDatabase* database() const { return m_database; }
    // The drawing's file with its folder; empty for a drawing never saved.
    const CKvString& drawingFileName() const { return m_drawingFileName; }
    // The name under which the host shows the document.
    const CKvString& documentName() const { return m_documentName; }
    CKvUserIO* userIO() const { return m_userIO; }
    // No ownership taken.
    void setUserIO(CKvUserIO* userIO) { m_userIO = userIO; }

private:
    OdDbDatabase* m_database;
    CKvString m_drawingFileName;
    CKvString m_documentName;
    CKvUserIO* m_userIO = nullptr;
};
