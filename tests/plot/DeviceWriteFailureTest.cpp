// Every built-in file device plotted through the plot command under the faults of a full
// disk and a folder it may not write: the plot fails and a file that was there is left byte
// for byte. Several processes plotting to one PNG name leave one whole image.

#include "PlotRunFixture.h"
#include "WriteFaults.h"

#include "KvCommandPlotBase.h"

#include "DbPlotSettingsValidator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using KvWriteFaults::Fault;

namespace
{
struct Device
{
    const wchar_t* name;
    const char* extension;
    const wchar_t* media;
    double width, height;
    bool pixels;
};

const Device kDevices[] = {
    {L"PDF", "pdf", L"ISO_A4_(210.00_x_297.00_MM)", 210, 297, false},
    {L"DWF", "dwf", L"ISO_A4_(210.00_x_297.00_MM)", 210, 297, false},
    {L"DWFx", "dwfx", L"ISO_A4_(210.00_x_297.00_MM)", 210, 297, false},
    {L"SVG", "svg", L"ISO_A4_(210.00_x_297.00_MM)", 210, 297, false},
    {L"PNG", "png", L"VGA_(640.00_x_480.00_Pixels)", 640, 480, true},
    {L"JPG", "jpg", L"VGA_(640.00_x_480.00_Pixels)", 640, 480, true},
};

} // namespace

class DeviceWriteFailureTest : public KvPlotTest::PlotRunTest
{
protected:
    // Plots the drawing's first layout on the device to the path (with its extension).
    bool plot(const Device& device, const QString& path)
    {
        manager->setCurrentConfig(device.name);
        OdDbPlotSettingsPtr setup =
            KvPlotTest::pageSetup(device.name, device.media, device.width, device.height);
        if (device.pixels)
            OdDbPlotSettingsImpl::getImpl(setup.get())->m_paperUnits = OdDbPlotSettings::kPixels;
        return CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, CKvString(path), 1, false, 0,
                                          false, true, false, nullptr,
                                          nullptr) == CKvCommandPlotBase::kSuccess;
    }
};

TEST_F(DeviceWriteFailureTest, EveryDeviceFailsUnderAFaultAndKeepsTheFileThatWasThere)
{
    // The child starts afresh: the GUI toolkit's worker threads do not survive a bare fork.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    db->LoadFile(KV_SAMPLE_PLAN);
    layout1 = db->findLayoutNamed(L"Model");
    for (const Device& device : kDevices)
        KvWriteFaults::expectEveryFaultKeepsTheFile(QString::fromLatin1(device.extension),
                                                    [&](const QString& path) { return plot(device, path); });
}

// Plots to one name from several processes at once: the image is one writer's, whole.
TEST(ConcurrentDevicePlotTest, PngPlotsOfSeveralProcessesToOneNameLeaveAWholeImage)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("same.png"));
    std::vector<std::unique_ptr<QProcess>> plots;
    for (int i = 0; i < 6; ++i)
    {
        plots.emplace_back(new QProcess);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        plots.back()->setProcessEnvironment(environment);
        plots.back()->start(QStringLiteral(KV_KVPLOT),
                            {QStringLiteral(KV_SAMPLE_PLAN), QStringLiteral("--device"),
                             QStringLiteral("PNG"), QStringLiteral("--quiet"), QStringLiteral("-o"), output});
    }
    for (std::unique_ptr<QProcess>& process : plots)
    {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-regard-warnings"), output});
    ASSERT_TRUE(identify.waitForFinished(30000));
    EXPECT_EQ(identify.exitCode(), 0) << identify.readAllStandardError().toStdString();
    EXPECT_FALSE(QImage(output).isNull());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("same.png")});
}
