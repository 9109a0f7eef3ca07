#ifndef KV_TESTS_PLOT_TEST_FIXTURE_H
#define KV_TESTS_PLOT_TEST_FIXTURE_H

// A configuration manager over scripted platform printers and a scripted device folder,
// installed as the process-wide manager for the length of one test.

#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"

#include "KvKernelTestSupport.h"
#include "KvPrinterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace KvPlotTest
{
// Device-file devices that the scripted device folder holds; each refresh makes new objects.
inline std::vector<CKvString>& deviceFiles()
{
    static std::vector<CKvString> files;
    return files;
}

// How often the device folder was read.
inline int& deviceFolderReads()
{
    static int reads = 0;
    return reads;
}

inline std::list<CKvPlotterBase*> createScriptedPlotters(const CKvString&)
{
    ++deviceFolderReads();
    std::list<CKvPlotterBase*> devices;
    for (const CKvString& file : deviceFiles())
    {
        CKvPlotterBase* device = new CKvPlotterBase(L"Driver", kKvFileDevice);
        device->GetInfo()->setUniqueName(file);
        device->pcxData().filePath = CKvString(L"/devices/") + file;
        devices.push_back(device);
    }
    return devices;
}

inline std::vector<CKvString> uniqueNames(const OdArray<CKvPlPlotConfigInfo>& devices)
{
    std::vector<CKvString> names;
    for (const CKvPlPlotConfigInfo& device : devices)
        names.push_back(device.uniqueName());
    return names;
}

class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        KvPrinterTest::resetPrinters();
        KvPrinterTest::setPrinters({{"Printer A", "printer_a"}, {"Printer B", "printer_b"}});
        deviceFiles().clear();
        deviceFolderReads() = 0;
        CKvPlotterPCX::setCreatePlottersFunction(&createScriptedPlotters);
        manager.reset(new CKvPlPlotConfigManagerImp);
        manager->init();
        SetPlotConfigManager(manager.get());
    }

    // A new manager made while the host's alias switch is on: its PDF device takes the
    // foreign PDF configurations' names.
    void rebuildWithAliasNames()
    {
        KvKernelTest::setAliasNamesOption(true);
        SetPlotConfigManager(nullptr);
        manager.reset(new CKvPlPlotConfigManagerImp);
        manager->init();
        SetPlotConfigManager(manager.get());
    }

    void TearDown() override
    {
        SetPlotConfigManager(nullptr);
        manager.reset();
        CKvPlotterPCX::setCreatePlottersFunction(nullptr);
        KvPrinterTest::resetPrinters();
        KvKernelTest::resetHost();
    }

    std::vector<CKvString> listedNames()
    {
        OdArray<CKvPlPlotConfigInfo> devices;
        manager->getDevicesList(devices);
        return uniqueNames(devices);
    }

    std::unique_ptr<CKvPlPlotConfigManagerImp> manager;
};
} // namespace KvPlotTest

#endif
