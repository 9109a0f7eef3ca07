#pragma once

#include <QString>
#include <QStringList>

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
