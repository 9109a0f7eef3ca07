/*
 * Exercises the process-wide dynamic linker in one test: it loads a module twice, tries names that
 * must be refused, then switches the module's availability off and on.
 */
#include "RxDynamicLinker.h"

#include "OdTestSupport.h"

#include <gtest/gtest.h>

// Modules are found by their plain name in the SDK's own folder, and only there.
TEST(RxDynamicLinker, LoadsModulesByPlainNameFromTheSdksFolderOnly)
{
    const OdString folder = odrxDynamicLinker()->modulesFolder();
    // Ends the test on an empty folder, since the next check would then index at -1.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder.c_str()[folder.getLength() - 1], L'/');

    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString("TD_PdfExport"));
    ASSERT_FALSE(module.isNull());
    EXPECT_EQ(module->moduleName(), OdString("TD_PdfExport"));
    // Loaded once.
    EXPECT_EQ(odrxDynamicLinker()->loadModule(OdString("TD_PdfExport")).get(), module.get());

    for (const char* name : {"NoSuchModule", "", "../lib/TD_PdfExport", "/usr/lib/TD_PdfExport", ".."})
        EXPECT_TRUE(odrxDynamicLinker()->loadModule(OdString(name)).isNull()) << name;

    // The pointer from the first load is still held, yet a load must now answer null.
    OdTestSupport::setModuleUnavailable("TD_PdfExport", true);
    EXPECT_TRUE(odrxDynamicLinker()->loadModule(OdString("TD_PdfExport")).isNull());
    OdTestSupport::setModuleUnavailable("TD_PdfExport", false);
    EXPECT_FALSE(odrxDynamicLinker()->loadModule(OdString("TD_PdfExport")).isNull());
}
