/*
 * Reads an existing file or writes a new one through a single Qt device, held in m_file, with
 * m_writing telling the two apart. Writing goes through QSaveFile, so the target path keeps its
 * old content until close() commits the new file as a whole. A failed write is remembered in
 * m_writeFailed, and close() then cancels instead of committing. A buffer that is reopened or
 * destroyed without close() drops what was written.
 */
#include "KvFileBuf.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

CKvFileBuf::CKvFileBuf() = default;
CKvFileBuf::~CKvFileBuf()
{
    discard();
}

OdSmartPtr<CKvFileBuf> CKvFileBuf::createObject()
{
    return OdRxObjectImpl<CKvFileBuf>::createObject();
}

bool CKvFileBuf::open(const CKvString& fileName, OdUInt32 access, OdUInt32, OdUInt32 creation)
{
    discard();
    m_file.reset();
    m_fileName = fileName;
    m_error = CKvString();
    const QString path = fileName.toQString();
    // Two combinations are accepted: write access with kCreateAlways and read access with
    // kOpenExisting. The unnamed third argument has no effect.
    if (access == kWriteAccess && creation == kCreateAlways)
    {
        if (path.isEmpty() || QFileInfo(path).isDir())
            return false;
        std::unique_ptr<QSaveFile> file(new QSaveFile(path));
        // Unbuffered, so that a block the disk takes only in part is seen at its write.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        {
            m_error = CKvString(file->errorString());
            return false;
        }
        m_file = std::move(file);
        m_writing = true;
        m_writeFailed = false;
        return true;
    }
    if (access != kReadAccess || creation != kOpenExisting || !QFileInfo(path).isFile())
        return false;
    m_file.reset(new QFile(path));
    if (!m_file->open(QIODevice::ReadOnly))
    {
        m_file.reset();
        return false;
    }
    return true;
}

bool CKvFileBuf::isOpen() const
{
    return m_file != nullptr;
}

bool CKvFileBuf::close()
{
    if (!m_file)
        return false;
    bool done = true;
    if (m_writing && m_writeFailed)
    {
        // The cast holds because m_writing is set only where m_file receives a QSaveFile.
        static_cast<QSaveFile*>(m_file.get())->cancelWriting();
        done = false;
    }
    else if (m_writing)
    {
        done = static_cast<QSaveFile*>(m_file.get())->commit();
        // The message has to be taken before m_file is reset below, as the device holds it.
        if (!done)
            m_error = CKvString(m_file->errorString());
    }
    else
        m_file->close();
    m_file.reset();
    m_writing = false;
    return done;
}

void CKvFileBuf::discard()
{
    if (m_file && m_writing)
        static_cast<QSaveFile*>(m_file.get())->cancelWriting();
    m_file.reset();
    m_writing = false;
}

OdUInt64 CKvFileBuf::length()
{
    return m_file ? static_cast<OdUInt64>(m_file->size()) : 0;
}

OdUInt64 CKvFileBuf::tell()
{
    return m_file ? static_cast<OdUInt64>(m_file->pos()) : 0;
}

void CKvFileBuf::seek(OdUInt64 offset)
{
    if (m_file)
        m_file->seek(static_cast<qint64>(offset));
}

bool CKvFileBuf::isEof()
{
    return !m_file || m_file->atEnd();
}

OdUInt32 CKvFileBuf::getBytes(void* buffer, OdUInt32 numBytes)
{
    if (!m_file)
        return 0;
    const qint64 read = m_file->read(static_cast<char*>(buffer), numBytes);
    // A read error comes back as -1 and is reported as 0 bytes, just like the end of the file.
    return read > 0 ? static_cast<OdUInt32>(read) : 0;
}

OdUInt32 CKvFileBuf::putBytes(const void* buffer, OdUInt32 numBytes)
{
    if (!m_file || !m_writing)
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    OdUInt32 done = 0;
    // The device may take a block in parts. If it takes 60 of 100 bytes, the next pass offers the
    // remaining 40; if none of those are taken, 60 is returned and later calls write nothing until
    // a file is opened for writing anew.
    while (done < numBytes && !m_writeFailed)
    {
        const qint64 written = m_file->write(bytes + done, numBytes - done);
        if (written <= 0)
        {
            m_writeFailed = true;
            m_error = CKvString(m_file->errorString());
        }
        else
            done += static_cast<OdUInt32>(written);
    }
    return done;
}
