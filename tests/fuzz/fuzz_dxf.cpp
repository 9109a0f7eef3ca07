// Drawings (".dxf"): the reader, then every layout of what it read drawn as a slide at its
// own page setup, which runs the page geometry and the vectoriser over the drawing.
#include "fuzz_common.h"

#include "KvExportSLDDevice.h"
#include "KvExportSettings.h"

#include "DbDictionary.h"
#include "DbLayout.h"
#include "KvDatabase.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KvFuzz::startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = KvFuzz::inputFile(data, size, "dxf");
    CKvDatabasePtr db = CKvDatabase::createObject();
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
        CKvExportSettings job(layoutId, layout.get(), CKvString(slide), false, nullptr);
        job.SetDPI(25.4, 25.4);
        job.AimLayoutView();
        CKvExportSLDDevice device;
        device.Save(&job);
    }
    return 0;
}
