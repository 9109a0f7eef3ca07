#ifndef KV_PRINT_CONFIG_FILES_H
#define KV_PRINT_CONFIG_FILES_H

#include "KvString.h"

class QDomDocument;
class QString;

// What the print-configuration files (".cfg") and their index ("config.map") share: safe
// configuration names, the folder rule, reading and writing the XML documents, and the
// messages in the context "PrintConfig".
namespace KvPrintConfigFiles
{
// A configuration name that names a file inside the configuration folder: no path separator
// and not "." or "..".
bool isSafeName(const CKvString& name);
// Shows that the name was refused, for the page setup of that name.
void reportUnsafeName(const CKvString& name);

// Whether the file lies directly in the folder (both made absolute and cleaned first).
bool isInFolder(const QString& filePath, const QString& folder);

// Parses the file with namespace processing; false when it cannot be opened or parsed.
bool read(const QString& path, QDomDocument& document);
// Writes the document as UTF-8 with an indentation of 4 and no XML declaration, creating
// the folder when missing. The text goes to a temporary file that replaces the old file only
// once it is complete, so a failed or broken-off write leaves the old file whole.
bool write(const QDomDocument& document, const QString& path);

// A critical message box over the host's main window, both texts translated in the context
// "PrintConfig"; "%1" in the text is replaced by the argument.
void showMessage(const char* title, const char* text, const QString& argument);
} // namespace KvPrintConfigFiles

#endif
