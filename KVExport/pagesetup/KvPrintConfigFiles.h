#ifndef KV_PRINT_CONFIG_FILES_H
#define KV_PRINT_CONFIG_FILES_H

#include "KvString.h"

class QByteArray;
class QDomDocument;
class QString;

// What the print-configuration files (".cfg") and their index ("config.map") share: safe
// configuration names, reading and writing the XML documents, the messages in the context
// "PrintConfig" and the lines for the host's log.
namespace KvPrintConfigFiles
{
// A configuration name that can become a file name inside the configuration folder: not
// empty, not "." or "..", no path separator and only characters that the files can store.
bool isSafeName(const CKvString& name);
// Shows that the name was refused, for the page setup of that name.
void reportUnsafeName(const CKvString& name);

// Whether an XML 1.0 document can hold the text: no control characters other than tab, line
// feed and carriage return, no U+FFFE or U+FFFF and no unpaired surrogates.
bool isStorableText(const QString& text);
// The text without the characters that XML 1.0 cannot hold.
QString storableText(const QString& text);
// Whether every attribute value of the document is storable.
bool isStorable(const QDomDocument& document);

// Whether the file lies directly in the folder (both made absolute and cleaned first).
bool isInFolder(const QString& filePath, const QString& folder);

// The largest file that is read, and the deepest nesting of elements that is parsed.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
constexpr int kMaxDepth = 32;

// Reads a regular file of at most kMaxFileSize bytes into data, without waiting on pipes or
// devices; false otherwise.
bool readBytes(const QString& path, QByteArray& data);
// Parses the text with namespace processing. False when it is not well-formed, declares a
// document type or entities, or nests elements deeper than kMaxDepth.
bool parse(const QByteArray& data, QDomDocument& document);
// readBytes, then parse.
bool read(const QString& path, QDomDocument& document);
// Writes the document as UTF-8 with an indentation of 4 and no XML declaration, creating
// the folder when missing. The text goes to a temporary file that replaces the old file only
// once it is complete, so a failed or broken-off write leaves the old file whole. A document
// holding text that XML cannot store is not written.
bool write(const QDomDocument& document, const QString& path);

// A critical message box over the host's main window, both texts translated in the context
// "PrintConfig"; "%1" in the text is replaced by the argument.
void showMessage(const char* title, const char* text, const QString& argument);
// One line in the host's log, for the steps that show no message.
void log(const char* function, const QString& text);
} // namespace KvPrintConfigFiles

#endif
