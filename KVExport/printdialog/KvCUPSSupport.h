#ifndef KV_CUPS_SUPPORT_H
#define KV_CUPS_SUPPORT_H

#include "KvExportDefs.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

struct cups_dest_s;
struct cups_option_s;
struct ppd_file_s;
struct ppd_group_s;
struct ppd_option_s;
struct ppd_choice_s;
class QTextCodec;

// Qt's print support exports a private class of the same name: ours lives in this namespace.
namespace KvCups
{
// The library's connection to CUPS: the printer destinations, the PPD of the current one with
// its marked options, option marking, saving a printer's default options, paper and page
// rectangles, and two printing calls. CUPS is loaded at run time ("cups", major version 2) and
// its functions are looked up by name, so the library still works where it cannot be loaded:
// isAvailable() is then false.
//
// The resolved functions are file-local statics set once, on first use and under a lock, so a
// connection may be made on any thread; each connection is used by the thread that made it.
class KVEXPORT_API QCUPSSupport
{
public:
    QCUPSSupport();
    ~QCUPSSupport();

    // CUPS loaded, every function that a connection calls resolved, and at least one printer
    // reported when CUPS was first loaded.
    static bool isAvailable();

    // Makes the destination of that index current and opens its PPD, marked with its defaults
    // and then its saved options. An index outside the list returns null and changes nothing;
    // otherwise the previous PPD is closed (every pointer into it becomes invalid) and the new
    // PPD is returned (null when the printer has none).
    const ppd_file_s* setCurrentPrinter(int index);

    int availablePrintersCount() const { return m_printerCount; }
    const cups_dest_s* availablePrinters() const { return m_printers; }
    int currentPrinterIndex() const { return m_currentPrinterIndex; }
    const ppd_file_s* currentPPD() const { return m_currentPPD; }
    ppd_file_s* currentPPD() { return m_currentPPD; }
    const ppd_option_s* pageSizes() const { return m_pageSizes; }

    // The first option of that keyword among the options of the top-level groups.
    const ppd_option_s* ppdOption(const char* key) const;
    // The current destination's saved option of that name; null when none.
    const cups_option_s* printerOption(const QString& key) const;
    // Marks the choice; answers the number of conflicts CUPS reports (0 none), -1 without PPD.
    int markOption(const char* name, const char* value);
    // Replaces the saved values of the listed options by the given name/value pairs (the other
    // saved options stay) and writes the destinations as the user's defaults.
    void saveOptions(const QList<const ppd_option_s*>& options, const QList<const char*>& markedOptions);

    // In points, from (0, 0); null when the PPD has no such size.
    QRect paperRect(const char* choice) const;
    // The printable area in points, y from the top; null when the PPD has no such size.
    QRect pageRect(const char* choice) const;
    // Options marked with a choice other than their default: keyword, choice, keyword, ...
    QStringList options() const;

    static bool printerHasPPD(const char* printerName);

    QString unicodeString(const char* text) const;
    // A new temporary file of CUPS: its descriptor and name; (-1, "") when it cannot be made.
    QPair<int, QString> tempFd();
    // The job number, 0 on failure.
    int printFile(const char* printerName, const char* filename, const char* title, int numOptions,
                  cups_option_s* options);

private:
    QCUPSSupport(const QCUPSSupport&) = delete;
    QCUPSSupport& operator=(const QCUPSSupport&) = delete;

    void collectMarkedOptions(QStringList& list, const ppd_group_s* group = nullptr) const;
    void collectMarkedOptionsHelper(QStringList& list, const ppd_group_s* group) const;

    int m_printerCount = 0;
    cups_dest_s* m_printers = nullptr;
    const ppd_option_s* m_pageSizes = nullptr;
    int m_currentPrinterIndex = 0;
    ppd_file_s* m_currentPPD = nullptr;
    QTextCodec* m_codec = nullptr;
};

// The current choice of an option: the marked one (the last when several are), else the one
// whose keyword is the option's default choice; null when neither exists.
KVEXPORT_API const ppd_choice_s* currentChoice(const ppd_option_s* option);
} // namespace KvCups

#endif
