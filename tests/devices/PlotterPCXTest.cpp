/*
 * Takes device files through their whole use: scanning a folder, choosing a plotter class from the
 * content, writing a file back, exchanging the driver and listing the folder in the configuration
 * manager. The fixture gives each test its own temporary folder, registered as the host's device
 * folder, and two known printers. Tests put files there and judge the outcome by the plotters'
 * info or by the bytes on disk. Plotters made from files belong to the caller, so they are deleted
 * or held in a unique_ptr.
 */
#include "KvPcxFormat.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"
#include "KvSafeFile.h"
#include "KvSystemPrinter.h"

#include "DeviceFileTestSupport.h"
#include "KvKernelTestSupport.h"
#include "KvPrinterTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace KvDeviceFileTest;

namespace
{
// Has the root element and the three children a device file needs: Info, PlotConfig and PCXData.
// The scan test drops them one at a time and expects such files to be passed over.
const QByteArray kMinimal =
    "<PCX origin=\"PC3File\"><Info/><PlotConfig><ConfigType>SVG</ConfigType></PlotConfig>"
    "<PCXData/></PCX>";

class PlotterPCXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resets come before the printers and the folder are set, so a test starts from
        // exactly these two printers and this folder.
        KvKernelTest::resetHost();
        KvPrinterTest::resetPrinters();
        KvPrinterTest::setPrinters({{"Printer A", "printer_a"}, {"Printer B", "printer_b"}});
        KvKernelTest::setFolder(KvKernelTest::Folder::Devices, CKvString(dir.path()));
    }
    void TearDown() override
    {
        KvPrinterTest::resetPrinters();
        KvKernelTest::resetHost();
    }

    // Returns the full path for later reads. A failed write is reported here, but the test goes
    // on.
    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    }

    // Takes over the plotters: each name is copied before its plotter is deleted. Sorting makes
    // the result independent of the order in which the folder is read.
    static std::vector<CKvString> uniqueNames(const std::list<CKvPlotterBase*>& plotters)
    {
        std::vector<CKvString> names;
        for (CKvPlotterBase* plotter : plotters)
        {
            names.push_back(plotter->GetInfo()->uniqueName());
            delete plotter;
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir dir;
};

TEST_F(PlotterPCXTest, FolderScanReadsDeviceFilesOfAnyCapitalisation)
{
    put(QStringLiteral("a.PCX"), kMinimal);
    put(QStringLiteral("b.Xml"), kMinimal);
    put(QStringLiteral("c.xMl"), kMinimal);
    put(QStringLiteral("d.txt"), kMinimal);
    put(QStringLiteral(".hidden.pcx"), kMinimal);
    // This file has all three children but the wrong root element, so the root name counts as well
    // as the content.
    put(QStringLiteral("other.xml"), "<settings><Info/><PlotConfig/><PCXData/></settings>");
    put(QStringLiteral("broken.pcx"), "<PCX><Info>");
    put(QStringLiteral("noinfo.pcx"), "<PCX><PlotConfig/><PCXData/></PCX>");
    put(QStringLiteral("noconfig.pcx"), "<PCX><Info/><PCXData/></PCX>");
    put(QStringLiteral("nodata.pcx"), "<PCX><Info/><PlotConfig/></PCX>");
    // A folder with a matching extension must not be taken for a device file.
    QDir(dir.path()).mkdir(QStringLiteral("folder.pcx"));
    EXPECT_EQ(uniqueNames(CKvPlotterPCX::CreatePlotters(CKvString(dir.path()))),
              (std::vector<CKvString>{L"a.PCX", L"b.Xml", L"c.xMl"}));
    // A missing folder and an empty path both give an empty list and no error.
    EXPECT_TRUE(CKvPlotterPCX::CreatePlotters(CKvString(dir.filePath(QStringLiteral("missing")))).empty());
    EXPECT_TRUE(CKvPlotterPCX::CreatePlotters(CKvString()).empty());
}

TEST_F(PlotterPCXTest, ClassFollowsConfigurationTypeAndOrigin)
{
    // A PDF configuration decides alone: the origin and the printer name in the file are ignored.
    // For NoneDevice the origin decides between a system printer and a plain file device named
    // None. The last row gives a system printer object whose type is still kKvFileDevice, so the
    // class and the type have to be checked separately.
    const struct
    {
        const char* origin;
        const char* configType;
        bool systemPrinter, pdf;
        KvDeviceType type;
        const wchar_t* deviceName;
    } rows[] = {
        {"SystemPrinter", "PDF", false, true, kKvFileDevice, L"PDF"},
        {"PC3File", "PDF", false, true, kKvFileDevice, L"PDF"},
        {"SystemPrinter", "NoneDevice", true, false, kKvSystemPrinter, L"Printer B"},
        {"PC3File", "NoneDevice", false, false, kKvFileDevice, L"None"},
        {"PC3File", "DefaultWindowsSysPrinter", true, false, kKvFileDevice, L"Printer B"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.origin) + " " + row.configType);
        // Each row overwrites the same file, and the two-argument arg fills both placeholders in
        // one pass. The unique name checked below is the file's name with its extension, never the
        // DeviceName inside it.
        const QString path = put(QStringLiteral("Dev.pcx"),
                                 QStringLiteral("<PCX origin=\"%1\"><Info><DeviceName>Printer B</DeviceName>"
                                                "</Info><PlotConfig><ConfigType>%2</ConfigType></PlotConfig>"
                                                "<PCXData/></PCX>")
                                     .arg(QLatin1String(row.origin), QLatin1String(row.configType))
                                     .toUtf8());
        std::unique_ptr<CKvPlotterBase> plotter(CKvPlotterPCX::CreatePlotter(CKvString(path), CKvString()));
        ASSERT_TRUE(plotter);
        EXPECT_EQ(plotter->isSystemPrinter(), row.systemPrinter);
        EXPECT_EQ(plotter->isPDF(), row.pdf);
        EXPECT_EQ(plotter->GetInfo()->deviceType(), row.type);
        EXPECT_EQ(plotter->GetInfo()->uniqueName(), CKvString(L"Dev.pcx"));
        EXPECT_EQ(plotter->GetInfo()->deviceName(), CKvString(row.deviceName));
    }
}

TEST_F(PlotterPCXTest, WriteReplacesTheWholeFileOrLeavesItWhole)
{
    std::unique_ptr<CKvPlotterBase> plotter(new CKvPlotterBase(L"Office", kKvFileDevice));
    // The old content is long, so a shorter text written over it without cutting the file would
    // leave a tail of x and fail the comparison.
    const QString path = put(QStringLiteral("Office.pcx"), QByteArray(100000, 'x'));
    ASSERT_TRUE(CKvPlotterPCX::WriteToFile(plotter.get(), CKvString(path)));
    EXPECT_EQ(readAll(path), CKvPlotterPCX::Plotter2Xml(plotter.get()).toQString().toUtf8());
    EXPECT_FALSE(CKvPlotterPCX::WriteToFile(nullptr, CKvString(path)));
    // The folder "no" does not exist, and the writer has to fail without creating it.
    EXPECT_FALSE(
        CKvPlotterPCX::WriteToFile(plotter.get(), CKvString(dir.filePath(QStringLiteral("no/such.pcx")))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Office.pcx")})
        << "no temporary file is left behind";
}

// Runs in a child process: writes more than a 4 KiB file-size limit lets through; exits 0 when
// both writes answered failure.
void writeUnderFileSizeLimit(const QString& path)
{
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // an error that the code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    // The limit covers the whole process, and without privileges a lowered hard limit cannot be
    // raised again, so this must not run in the test process itself.
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    CKvPlotterBase plotter(L"Limited", kKvFileDevice);
    plotter.PlotterCreate(); // some 46 papers: far more than 4096 bytes
    const bool written = CKvPlotterPCX::WriteToFile(&plotter, CKvString(path));
    // Goes to the file helper directly with 8192 bytes, twice the limit, so a failure can be told
    // apart from anything the plotter's text does.
    const bool big = KvSafeFile::writeAll(path, QByteArray(8192, 'b'));
    // _exit leaves at once, without the destructors and exit handlers that the child inherited
    // from the test program.
    _exit(!written && !big ? 0 : 1);
}

// A file-size limit cuts the write short: the old file stays and the write reports failure.
TEST_F(PlotterPCXTest, WriteCutShortByAFileSizeLimitLeavesTheOldFile)
{
    const QByteArray old(50, 'o');
    const QString path = put(QStringLiteral("Limited.pcx"), old);
    // The limit exists in the child only, so the parent can read the file afterwards and compare
    // it with the 50 old bytes.
    EXPECT_EXIT(writeUnderFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Limited.pcx")});
}

TEST_F(PlotterPCXTest, SubstituteDriverOnlyForSystemPrintersReadFromFiles)
{
    const QString path =
        put(QStringLiteral("Office.pcx"),
            "<PCX origin=\"SystemPrinter\"><Info><DeviceName>Printer A</DeviceName></Info>"
            "<PlotConfig><ConfigType>DefaultWindowsSysPrinter</ConfigType></PlotConfig><PCXData/>"
            "</PCX>");
    std::unique_ptr<CKvPlotterBase> fromFile(CKvPlotterPCX::CreatePlotter(CKvString(path), CKvString()));
    // Names a different printer from the file's, so a successful exchange shows in the device
    // name.
    CKvSystemPrinter substitute(L"Printer B", kKvSystemPrinter, false,
                                CKvPlotterBase::PCXImportStatus::kPlatformList);
    CKvSystemPrinter platform(L"Printer A", kKvSystemPrinter, false,
                              CKvPlotterBase::PCXImportStatus::kPlatformList);
    CKvPlotterBase builtIn(L"PDF", kKvFileDevice);
    ASSERT_TRUE(fromFile);

    // Both sides have conditions: the target must be a system printer that came from a file, and
    // the substitute must be a system printer and not null. Each of these four calls breaks one of
    // them.
    EXPECT_FALSE(CKvPlotterPCX::SubstituteDriver(&platform, &substitute)) << "not read from a file";
    EXPECT_FALSE(CKvPlotterPCX::SubstituteDriver(&builtIn, &substitute));
    EXPECT_FALSE(CKvPlotterPCX::SubstituteDriver(fromFile.get(), &builtIn));
    EXPECT_FALSE(CKvPlotterPCX::SubstituteDriver(fromFile.get(), nullptr));
    EXPECT_EQ(platform.GetInfo()->deviceName(), CKvString(L"Printer A"));

    EXPECT_TRUE(CKvPlotterPCX::SubstituteDriver(fromFile.get(), &substitute));
    EXPECT_EQ(fromFile->GetInfo()->deviceName(), CKvString(L"Printer B"));
    // Only the driver changes. The unique name stays the file's name, so the plotter can still be
    // found under it.
    EXPECT_EQ(fromFile->GetInfo()->uniqueName(), CKvString(L"Office.pcx"));

    // The bytes are read after the exchange, so the comparison covers just the three calls that
    // follow: they must leave both the file and the new device name alone.
    const QByteArray before = readAll(path);
    CKvPlotterPCX::WriteToDriver(fromFile.get());
    CKvPlotterPCX::WriteToSettings(fromFile.get());
    CKvPlotterPCX::ReadPaperFromSettings(fromFile.get());
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(fromFile->GetInfo()->deviceName(), CKvString(L"Printer B"));
}

TEST_F(PlotterPCXTest, ConfigurationManagerListsTheDeviceFolder)
{
    // The file is in place before the manager is set up and asked for its list, so the listing can
    // pick it up.
    put(QStringLiteral("Site.pcx"), kMinimal);
    CKvPlPlotConfigManagerImp manager;
    manager.init();
    // The global takes the address of a local object, so it has to be cleared before this test
    // returns.
    SetPlotConfigManager(&manager);
    OdArray<CKvPlPlotConfigInfo> devices;
    manager.getDevicesList(devices);
    bool listed = false;
    for (const CKvPlPlotConfigInfo& device : devices)
        listed = listed || device.uniqueName() == CKvString(L"Site.pcx");
    EXPECT_TRUE(listed);

    // This plotter is used in place and not deleted here, unlike the ones CreatePlotters returns.
    CKvPlotterBase* site = manager.GetPlotDevice(L"Site.pcx");
    ASSERT_NE(site, nullptr);
    // The refresh finds the device by its unique name and leaves it as the manager's current one.
    CKvPlotterPCX::RefreshMediaNameList(site);
    EXPECT_EQ(manager.GetCurrentDevice(), site);
    CKvPlotterBase stranger(L"Stranger", kKvFileDevice);
    stranger.GetInfo()->setUniqueName(L"Stranger.pcx");
    CKvPlotterPCX::RefreshMediaNameList(&stranger);
    EXPECT_EQ(manager.GetCurrentDevice(), site) << "a name that matches no device changes nothing";
    SetPlotConfigManager(nullptr);
}
} // namespace
