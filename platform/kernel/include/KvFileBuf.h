#pragma once

#include "KvString.h"
#include "OdStreamBuf.h"

#include <memory>

class QFileDevice;

// The kernel's file stream: a file opened for reading, or a file being written, as an SDK
// stream. A file being written is written under a temporary name next to it and takes its
// place only when close() is called; discard() (or destroying the stream unclosed) leaves a
// file that was there before as it was.
class CKvFileBuf : public OdStreamBuf
{
public:
    // File modes as the SDK gives them.
    enum
    {
        kReadAccess = 0x80000000u, // desired access
        kWriteAccess = 0x40000000u,
        kCreateAlways = 2, // creation disposition
        kOpenExisting = 3,
        kShareDenyWrite = 0x20,    // share modes
        kShareDenyNo = 0x40
    };

    // A stream on no file; open it with open().
    static OdSmartPtr<CKvFileBuf> createObject();
    ~CKvFileBuf() override;

    // Opens an existing file for reading (kReadAccess, kOpenExisting), or starts writing a
    // file that is created or replaced (kWriteAccess, kCreateAlways); false when it cannot
    // be (no such file, no access, a folder, another combination). The share mode is kept
    // for the host's platforms and not enforced here.
    bool open(const CKvString& fileName, OdUInt32 access, OdUInt32 share, OdUInt32 creation);
    bool isOpen() const;
    // Ends the stream: a file being written takes its name; false when it cannot.
    bool close();
    // Ends a file being written without it taking its name (nothing changes on disk).
    void discard();
    const CKvString& fileName() const { return m_fileName; }
    // Why the last open, write or close failed (empty when nothing did).
    const CKvString& errorText() const { return m_error; }

    OdUInt64 length() override;
    OdUInt64 tell() override;
    void seek(OdUInt64 offset) override;
    bool isEof() override;
    OdUInt32 getBytes(void* buffer, OdUInt32 numBytes) override;
    OdUInt32 putBytes(const void* buffer, OdUInt32 numBytes) override;

protected:
    CKvFileBuf();

private:
    std::unique_ptr<QFileDevice> m_file;
    bool m_writing = false;
    bool m_writeFailed = false; // a block the disk did not take whole: the file is not closed
    CKvString m_fileName;
    CKvString m_error;
};

typedef OdSmartPtr<CKvFileBuf> CKvFileBufPtr;
