#pragma once

#include "KvString.h"
#include "OdArray.h"

#include <QPrinter>
#include <QString>
#include <QStringList>

#include <utility>

class CKvQPrinter;
struct MediaInfo;

// The platform's printers: their shown names and the ids under which the print system
// knows them. Backed by the CUPS destinations; a destination is shown under its
// "printer-info" text, or its queue name when it has none, and its id is its queue name.
class CKvSystemMacPrinter
{
public:
    // The shown names of the printers, in the print system's order; 0 on success.
    static int CreateSystemPrintersList(QStringList& names);
    // The id of the printer shown under that name; 0 when found, else non-zero (id empty).
    static int GetSystemPrinterIdFromName(const QString& name, QString& id);
    // The shown name of the printer of that id; 0 when found, else non-zero (name empty).
    static int GetSystemPrinterNameFromId(const QString& id, QString& name);

    // The members below belong to libKVExport, which defines them over CUPS and Qt's print
    // support: a printer's paper list, the user's custom papers, paper selection on a printer
    // object, and the platform's viewer.
    typedef OdArray<std::pair<CKvString, MediaInfo>> MediaList;
    // The papers of the printer of that name (ignoring case); the list stays as it was when
    // no printer has that name.
    static void paperSizesForPrinter(const QString& printerName, MediaList& list);
    // A fixed table of common papers, appended.
    static void genericPaperSizes(MediaList& list);
    // The user's custom papers, appended as "Custom." + key.
    static void appendCustomMedia(MediaList& list);
    // Stores the media (size and margins in millimetres) as a custom paper under the name's key.
    static void setCustomMedia(CKvString name, MediaInfo& media);
    static void deleteCustomMedia(CKvString name);
    // Selects the paper of that index (the printer's papers, then the custom papers) on the
    // current device's printer object, with the orientation.
    static void setPaper(QPrinter::Orientation orientation, int paperIndex);
    static void setPaper(QPrinter::Orientation orientation, CKvString canonicalName);
    // Follows the platform's print panel; no such panel here: nothing to do.
    static void updateMacPrintEngine(void* printInfo, CKvQPrinter* printer);
    // The queue name of the printer's platform printer; empty when CUPS does not list it.
    static QString GetPrinterID(QPrinter* printer);
    // At least one CUPS destination.
    static bool hasRealPrinter();
    // Opens the file in the desktop's viewer.
    static void openFileInPreview(CKvString path);
};

// Printer properties shared by the program's print paths.
class CKvPrinterProperties
{
public:
    static CKvPrinterProperties* instance();
    void setDPI(double dpi);
    double dpi() const;

private:
    CKvPrinterProperties() = default;
    double m_dpi = 72.0;
};
