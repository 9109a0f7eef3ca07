// Drawings (".dxf"): the reader, then every layout of what it read drawn as a slide at its
// own page setup (or on a fixed sheet when it names no paper), which runs the page geometry
// and the vectoriser over the drawing.
#include "FuzzHost.h"
#include "fuzz_common.h"

#include "KvExportSLDDevice.h"
#include "KvExportSettings.h"

#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbPlotSettingsImpl.h"
#include "KvDatabase.h"
#include "KvDxfReaderTestSupport.h"
#include "KvRenderTestSupport.h"

#include <vector>

// Text is drawn with system fonts: fontconfig keeps the caches it fills until exit, and the
// offscreen platform plugin its screen; those are no leaks of the reader or the plot.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libqoffscreen.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KvFuzz::startToolkit();
    // Inputs that meet the budget of block references (nested blocks, arrays) meet a small
    // one, so that each input stays quick under the sanitizers.
    KvRenderTest::setReferenceBudget(1ul << 14);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = KvFuzz::inputFile(data, size, "dxf");
    CKvDatabasePtr db = CKvDatabase::createObject();
    // Half the inputs are read in pieces side by side, however small they are, so that both
    // ways of reading meet every kind of input.
    KvDxfTest::setPieceSize(size % 2 ? 64 : 0);
    try
    {
        db->LoadFile(OdString(path.toStdWString().c_str()));
    }
    catch (const OdError&)
    {
        return 0; // refused cleanly
    }
    std::vector<OdDbObjectId> layouts;
    OdDbDictionaryPtr dictionary = OdDbDictionary::cast(db->getLayoutDictionaryId().openObject());
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
        layouts.push_back(it->objectId());
    const QString slide = KvFuzz::inputFile(nullptr, 0, "sld");
    for (const OdDbObjectId& layoutId : layouts)
    {
        OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject());
        if (layout.isNull())
            continue;
        db->setCurrentLayout(layoutId);
        // A layout without a paper of its own is plotted on a sheet of 200 by 150 mm, its
        // extents fitted to it.
        OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
        settings->copyFrom(layout.get());
        double width = 0.0, height = 0.0;
        settings->getPlotPaperSize(width, height);
        if (!(width > 0.0 && height > 0.0))
        {
            OdDbPlotSettingsImpl* sheet = OdDbPlotSettingsImpl::getImpl(settings.get());
            sheet->m_paperWidth = 200.0;
            sheet->m_paperHeight = 150.0;
            sheet->m_paperUnits = OdDbPlotSettings::kMillimeters;
            sheet->m_plotType = OdDbPlotSettings::kExtents;
            sheet->setFlag(OdDbPlotSettings::kUseStandardScale, true);
            sheet->m_stdScaleType = 0;
            sheet->setFlag(OdDbPlotSettings::kPlotCentered, true);
        }
        CKvExportSettings job(layoutId, settings.get(), CKvString(slide), false, nullptr);
        job.SetDPI(25.4, 25.4);
        job.AimLayoutView();
        CKvExportSLDDevice device;
        device.Save(&job);
    }
    KvFuzz::clearHost();
    return 0;
}
