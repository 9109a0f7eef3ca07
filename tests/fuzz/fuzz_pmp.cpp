// Paper side files (".pmp"): the container and the papers of each group.
#include "fuzz_common.h"

#include "KvPc3Import.h"
#include "KvPc3Reader.h"

#include <QDomDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KvFuzz::startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = KvFuzz::inputFile(data, size, "pmp");
    const QString xml = pc3_implementation::pc3_to_xml(QFileInfo(path), QStringLiteral("ISO-8859-1"));
    QDomDocument document(QStringLiteral("PMP"));
    // Empty text or text that is not well-formed XML counts as a refused input and ends the run
    // without a failure.
    if (xml.isEmpty() || !document.setContent(xml))
        return 0;
    const QDomNodeList groups = document.documentElement().childNodes();
    // The look-up runs for all four names whether or not the document has them, so an input that
    // leaves a group out is exercised too.
    for (const char* group : {"mod", "del", "udm", "hidden"})
        read_from_media(pc3_implementation::get_element(groups, QStringLiteral("name"), QLatin1String(group))
                            .childNodes());
    return 0;
}
