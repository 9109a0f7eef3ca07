/*
 * Looks up CUPS printers and their description texts, and flattens the options of a PPD file into
 * a list. The tool object fetches the destination list once when constructed and frees it when
 * destroyed; the getters read from that snapshot. The PPD functions keep no state: they call each
 * other down the groups and subgroups and append pointers to the caller's list.
 */
#include "KvCUPSTool.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstring>

namespace
{
CKvString option(const cups_dest_t* dest, const char* name)
{
    // A destination with an instance is a saved variant of a queue and is treated as having no
    // texts.
    if (!dest || dest->instance)
        return CKvString();
    const char* value = cupsGetOption(name, dest->num_options, dest->options);
    return CKvString(QString::fromUtf8(value ? value : ""));
}
} // namespace

CKvCUPSTool::CKvCUPSTool()
{
    // The list is a snapshot: printers added later are not seen. Pointers from getPrinterDest
    // point into it and die with this object.
    m_count = cupsGetDests(&m_dests);
}

CKvCUPSTool::~CKvCUPSTool()
{
    cupsFreeDests(m_count, m_dests);
}

cups_dest_s* CKvCUPSTool::findDest(cups_dest_s* dests, int count, const QString& name)
{
    // Without this test an empty name would match a destination whose printer-info is empty.
    if (name.isEmpty())
        return nullptr;
    // Two full passes, so a queue name always beats a description: if the first printer is
    // described as "Office" and the third queue is named "Office", the third is returned.
    for (int i = 0; i < count; ++i)
        if (QString::fromUtf8(dests[i].name) == name)
            return &dests[i];
    for (int i = 0; i < count; ++i)
    {
        const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options);
        if (info && QString::fromUtf8(info) == name)
            return &dests[i];
    }
    return nullptr;
}

cups_dest_s* CKvCUPSTool::getPrinterDest(const CKvString& name) const
{
    return findDest(m_dests, m_count, name.toQString());
}

CKvString CKvCUPSTool::getPrinterLocation(cups_dest_s* dest) const
{
    return option(dest, "printer-location");
}

CKvString CKvCUPSTool::getPrinterModelName(cups_dest_s* dest) const
{
    QString model = option(dest, "printer-make-and-model").toQString();
    int start = 0;
    while (start < model.size() && model.at(start).isSpace())
        ++start;
    return CKvString(model.mid(start));
}

CKvString CKvCUPSTool::getPrinterInfo(cups_dest_s* dest) const
{
    return option(dest, "printer-info");
}

namespace PPD_PARSING
{
void parsePPD(const ppd_file_s* ppd, QList<const ppd_option_s*>& options)
{
    parsePPD_group(ppd, options, true);
}

void parsePPD_group(const void* source, QList<const ppd_option_s*>& options, bool isFile)
{
    if (!source)
        return;
    if (isFile)
    {
        const ppd_file_t* ppd = static_cast<const ppd_file_t*>(source);
        for (int g = 0; g < ppd->num_groups; ++g)
        {
            // Recursion goes first, so the options of nested groups come before the group's own in
            // the list.
            parsePPD_group(&ppd->groups[g], options, false);
            parsePPD_options(&ppd->groups[g], options);
        }
        return;
    }
    const ppd_group_t* group = static_cast<const ppd_group_t*>(source);
    for (int s = 0; s < group->num_subgroups; ++s)
    {
        parsePPD_group(&group->subgroups[s], options, false);
        parsePPD_options(&group->subgroups[s], options);
    }
}

void parsePPD_options(const ppd_group_s* group, QList<const ppd_option_s*>& options)
{
    if (!group)
        return;
    // The comparison is on the display text, not the keyword, and is case-sensitive. The appended
    // pointers refer into the PPD, which must stay open while the list is used.
    for (int o = 0; o < group->num_options; ++o)
        if (std::strcmp(group->options[o].text, "PageRegion") != 0)
            options.append(&group->options[o]);
}
} // namespace PPD_PARSING
