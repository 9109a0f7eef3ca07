#pragma once

#include "KvString.h"
#include "OdStreamBuf.h"

#include <memory>

class QFile;

// The kernel's file stream: a file opened for reading as an SDK stream.
class CKvFileBuf : public OdStreamBuf
{
public:
    // File modes as the SDK gives them.
    enum
    {
        kReadAccess = 0x80000000u, // desired access
        kOpenExisting = 3,         // creation disposition
        kShareDenyWrite = 0x20,    // share modes
        kShareDenyNo = 0x40
    };

    // A stream on no file; open it with open().
    static OdSmartPtr<CKvFileBuf> createObject();
    ~CKvFileBuf() override;

    // Opens an existing file for reading; false when it cannot be (no such file, no read
    // access, a folder, any access other than reading). The share mode is kept for the
    // host's platforms and not enforced here.
    bool open(const CKvString& fileName, OdUInt32 access, OdUInt32 share, OdUInt32 creation);
    bool isOpen() const;
    const CKvString& fileName() const { return m_fileName; }

    OdUInt64 length() override;
    OdUInt64 tell() override;
    void seek(OdUInt64 offset) override;
    bool isEof() override;
    OdUInt32 getBytes(void* buffer, OdUInt32 numBytes) override;

protected:
    CKvFileBuf();

private:
    std::unique_ptr<QFile> m_file;
    CKvString m_fileName;
};

typedef OdSmartPtr<CKvFileBuf> CKvFileBufPtr;
