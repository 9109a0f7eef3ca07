#pragma once

// Control over the platform's printer list for tests. Without a scripted list the printers
// are the CUPS destinations of the machine (none on a machine without printers).

#include <QString>

#include <vector>

namespace KvPrinterTest
{
struct Printer
{
    QString name; // shown name
    QString id;   // the print system's id
};

// The printers the platform reports from now on, in this order.
void setPrinters(const std::vector<Printer>& printers);
// The result CreateSystemPrintersList answers (0 success); a failure reports no names.
void setPrinterListResult(int result);
// How often the printer list was asked for since the last reset.
int printerListRequests();
// Back to the machine's CUPS destinations, result 0, count 0, 72 DPI.
void resetPrinters();
} // namespace KvPrinterTest
