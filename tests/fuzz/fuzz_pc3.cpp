// Plotter configurations (".pc3"): the container, the body's grammar and the plotter made
// from it, then its device-file text.
#include "fuzz_common.h"

#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KvFuzz::startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = KvFuzz::inputFile(data, size, "pc3");
    // The codec that leaves bytes undecoded, so the Shift_JIS conversion runs too.
    CKvPlotterBase* plotter = CKvPlotterPCX::CreatePlotter(CKvString(path), CKvString(L"ISO-8859-1"));
    if (plotter)
    {
        CKvPlotterPCX::Plotter2Xml(plotter);
        delete plotter;
    }
    return 0;
}
