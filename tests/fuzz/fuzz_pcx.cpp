// Device files (".pcx"): the reader, then the writer, whose text a strict parser must read.
#include "fuzz_common.h"

#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"

#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KvFuzz::startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = KvFuzz::inputFile(data, size, "pcx");
    CKvPlotterBase* plotter = CKvPlotterPCX::CreatePlotter(CKvString(path), CKvString());
    if (!plotter)
        return 0;
    const QString text = CKvPlotterPCX::Plotter2Xml(plotter).toQString();
    delete plotter;
    // A strict parser: XML 1.0 as xmllint reads it, characters included.
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
    {
        std::fprintf(stderr, "written device file does not parse: line %lld: %s\n",
                     static_cast<long long>(reader.lineNumber()), qPrintable(reader.errorString()));
        std::abort();
    }
    return 0;
}
