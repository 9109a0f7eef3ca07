#include "KvFileBuf.h"

#include <QFile>
#include <QFileInfo>

CKvFileBuf::CKvFileBuf() = default;
CKvFileBuf::~CKvFileBuf() = default;

OdSmartPtr<CKvFileBuf> CKvFileBuf::createObject()
{
    return OdRxObjectImpl<CKvFileBuf>::createObject();
}

bool CKvFileBuf::open(const CKvString& fileName, OdUInt32 access, OdUInt32, OdUInt32 creation)
{
    m_file.reset();
    m_fileName = fileName;
    const QString path = fileName.toQString();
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
    return read > 0 ? static_cast<OdUInt32>(read) : 0;
}
