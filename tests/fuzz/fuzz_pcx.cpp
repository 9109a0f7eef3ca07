// Device files (".pcx"): the reader, then the writer, whose text must parse again.
#include "fuzz_common.h"

#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"

#include <QDomDocument>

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
    QDomDocument document;
    QString error;
    int line = 0;
    if (!document.setContent(text, &error, &line))
    {
        std::fprintf(stderr, "written device file does not parse: line %d: %s\n", line, qPrintable(error));
        std::abort();
    }
    return 0;
}
