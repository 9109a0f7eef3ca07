/*
 * Lists the system's printers through CUPS and translates between a printer's display name and its
 * id. Tests can put a scripted list in place of the CUPS one and can make the list call fail with
 * a chosen result. The script, the result and the request count sit in one shared state behind a
 * mutex. The two lookups read the same current list but neither count as requests nor look at the
 * chosen result.
 */
#include "KvSystemMacPrinter.h"

#include "KvPrinterTestSupport.h"

#include <cups/cups.h>

#include <mutex>
#include <optional>

namespace
{
struct PrinterState
{
    // Held for each access to the fields below. It is not recursive, so it must be released before
    // calling another function that locks it.
    std::mutex mutex;
    // No value means that CUPS is asked, while an empty list is a script for a system without
    // printers.
    std::optional<std::vector<KvPrinterTest::Printer>> scripted;
    int listResult = 0;
    int listRequests = 0;
};

PrinterState& state()
{
    static PrinterState s;
    return s;
}

std::vector<KvPrinterTest::Printer> cupsPrinters()
{
    std::vector<KvPrinterTest::Printer> printers;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    for (int i = 0; i < count; ++i)
    {
        // An instance is a named set of options for a queue, not a printer of its own.
        if (dests[i].instance)
            continue;
        const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options);
        const QString id = QString::fromUtf8(dests[i].name);
        // Without a description, or with an empty one, the queue name serves as both name and id.
        printers.push_back({info && *info ? QString::fromUtf8(info) : id, id});
    }
    // This also frees the strings of the destinations, which is why they were copied into QStrings
    // above.
    cupsFreeDests(count, dests);
    return printers;
}

std::vector<KvPrinterTest::Printer> currentPrinters()
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().scripted)
            return *state().scripted;
    }
    // Reached with the mutex released, so a slow CUPS query does not block the other functions.
    return cupsPrinters();
}
} // namespace

int CKvSystemMacPrinter::CreateSystemPrintersList(QStringList& names)
{
    int result = 0;
    {
        // The request is counted before the result is looked at, so failing calls count too. The
        // block ends before currentPrinters takes the same mutex.
        std::lock_guard<std::mutex> lock(state().mutex);
        ++state().listRequests;
        result = state().listResult;
    }
    // Done before the failure check, so a failing call leaves an empty list instead of old names.
    names.clear();
    if (result != 0)
        return result;
    for (const KvPrinterTest::Printer& printer : currentPrinters())
        names.append(printer.name);
    return 0;
}

namespace
{
// The other text of the printer whose text of one kind equals the given one.
int lookUp(const QString& wanted, QString KvPrinterTest::Printer::*key, QString KvPrinterTest::Printer::*answer,
           QString& found)
{
    found.clear();
    // The first match wins if several printers share a name. The result is 0 when found and 1 when
    // not, with found left empty.
    for (const KvPrinterTest::Printer& printer : currentPrinters())
        if (printer.*key == wanted)
        {
            found = printer.*answer;
            return 0;
        }
    return 1;
}
} // namespace

int CKvSystemMacPrinter::GetSystemPrinterIdFromName(const QString& name, QString& id)
{
    return lookUp(name, &KvPrinterTest::Printer::name, &KvPrinterTest::Printer::id, id);
}

int CKvSystemMacPrinter::GetSystemPrinterNameFromId(const QString& id, QString& name)
{
    return lookUp(id, &KvPrinterTest::Printer::id, &KvPrinterTest::Printer::name, name);
}

CKvPrinterProperties* CKvPrinterProperties::instance()
{
    static CKvPrinterProperties properties;
    return &properties;
}

void CKvPrinterProperties::setDPI(double dpi)
{
    m_dpi = dpi;
}

double CKvPrinterProperties::dpi() const
{
    return m_dpi;
}

namespace KvPrinterTest
{
void setPrinters(const std::vector<Printer>& printers)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().scripted = printers;
}

void setPrinterListResult(int result)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().listResult = result;
}

int printerListRequests()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().listRequests;
}

void resetPrinters()
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().scripted.reset();
        state().listResult = 0;
        state().listRequests = 0;
    }
    CKvPrinterProperties::instance()->setDPI(72.0);
}
} // namespace KvPrinterTest
