#ifndef KV_CUPS_TOOL_H
#define KV_CUPS_TOOL_H

#include "KvExportDefs.h"

#include "KvString.h"

#include <QList>

struct cups_dest_s;
struct ppd_file_s;
struct ppd_group_s;
struct ppd_option_s;

// The CUPS destination list, held from construction to destruction, with look-ups of one
// printer's description texts.
class KVEXPORT_API CKvCUPSTool
{
public:
    CKvCUPSTool();
    ~CKvCUPSTool();

    // The destination whose queue name equals the name exactly, else the first whose
    // "printer-info" does; null when none.
    cups_dest_s* getPrinterDest(const CKvString& name) const;
    // The texts are empty for a null destination and for a destination with an instance name.
    CKvString getPrinterLocation(cups_dest_s* dest) const;
    // Leading white space removed.
    CKvString getPrinterModelName(cups_dest_s* dest) const;
    CKvString getPrinterInfo(cups_dest_s* dest) const;

    int count() const { return m_count; }

    // The destination whose queue name equals the name exactly, else the first whose
    // "printer-info" text does (both read as UTF-8); null when none.
    static cups_dest_s* findDest(cups_dest_s* dests, int count, const QString& name);

private:
    CKvCUPSTool(const CKvCUPSTool&) = delete;
    CKvCUPSTool& operator=(const CKvCUPSTool&) = delete;

    cups_dest_s* m_dests = nullptr;
    int m_count = 0;
};

// The options of a PPD file as one flat list; each function appends and never clears.
namespace PPD_PARSING
{
// As parsePPD_group with the PPD file.
KVEXPORT_API void parsePPD(const ppd_file_s* ppd, QList<const ppd_option_s*>& options);
// With isFile the pointer is a PPD file: for each group, the options of its subgroups first,
// then its own; otherwise a group: for each subgroup, its subgroups' options, then its own.
KVEXPORT_API void parsePPD_group(const void* source, QList<const ppd_option_s*>& options, bool isFile);
// The group's options in their order, except those whose text is "PageRegion".
KVEXPORT_API void parsePPD_options(const ppd_group_s* group, QList<const ppd_option_s*>& options);
} // namespace PPD_PARSING

#endif
