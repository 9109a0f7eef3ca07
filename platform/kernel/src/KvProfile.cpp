/*
 * Makes names usable as single parts of a slash-separated profile key by percent-escaping them,
 * and reverses that.
 */
#include "KvProfile.h"

#include <QByteArray>

CKvProfile::~CKvProfile() = default;

namespace
{
bool needsEscape(unsigned char byte)
{
    // The percent sign is escaped too, otherwise a name holding a literal "%2F" would come back as
    // a slash.
    return byte == '%' || byte == '/' || byte == '\\' || byte < 0x20 || byte == 0x7f;
}
} // namespace

CKvString CKvProfile::escapeName(const CKvString& name)
{
    const QByteArray utf8 = name.toQString().toUtf8();
    QByteArray escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!needsEscape(byte))
        {
            escaped.append(c);
            continue;
        }
        // High then low hex digit: '/' is 0x2f, so "a/b" becomes "a%2Fb".
        escaped.append('%');
        escaped.append(QByteArray::number(byte >> 4, 16).toUpper());
        escaped.append(QByteArray::number(byte & 0xf, 16).toUpper());
    }
    return CKvString(QString::fromUtf8(escaped));
}

CKvString CKvProfile::unescapeName(const CKvString& escaped)
{
    return CKvString(QString::fromUtf8(QByteArray::fromPercentEncoding(escaped.toQString().toUtf8())));
}
