// Every export road under the faults of a full disk and a folder it may not write: the road
// answers failure and a file that was there is left byte for byte.

#include "KvExport.h"
#include "KvExportSettings.h"

#include "ExportDrawings.h"
#include "WriteFaults.h"

#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

using namespace KvExportTest;
using KvWriteFaults::Fault;

namespace
{
struct Road
{
    CKvExport::_ExportFormat format;
    const char* extension;
};

const Road kRoads[] = {
    {CKvExport::kPDF, "pdf"},  {CKvExport::kDWF, "dwf"}, {CKvExport::kDWFx, "dwfx"}, {CKvExport::kBMP, "bmp"},
    {CKvExport::kJPEG, "jpg"}, {CKvExport::kPNG, "png"}, {CKvExport::kTIFF, "tif"},  {CKvExport::kSLD, "sld"},
    {CKvExport::kSVG, "svg"},  {CKvExport::kEPS, "eps"},
};

bool exportTo(CKvExport::_ExportFormat format, const QString& path)
{
    ModelJob job(sheetSetup(), path, 100.0);
    return CKvExport::Export(format, *job.settings);
}

const QByteArray kUsersFile = QByteArray("the user's file, which no failed export may touch\n").repeated(4);
} // namespace

TEST(WriteFailureTest, EveryRoadFailsUnderAFaultAndKeepsTheFileThatWasThere)
{
    // The child starts afresh: the GUI toolkit's worker threads (image conversion) do not
    // survive a bare fork.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    for (const Road& road : kRoads)
        KvWriteFaults::expectEveryFaultKeepsTheFile(QString::fromLatin1(road.extension),
                                                    [&](const QString& path)
                                                    { return exportTo(road.format, path); });
}

// A FIFO or a device node named as the output is never replaced by a regular file.
TEST(WriteFailureTest, AnOutputThatIsNotARegularFileIsNotReplaced)
{
    for (const Road& road : kRoads)
    {
        SCOPED_TRACE(road.extension);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.") + road.extension);
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        EXPECT_FALSE(exportTo(road.format, fifo));
        struct stat info;
        ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

// A file that was there keeps its permissions, a new file gets the umask's, and a symbolic
// link is written through to its target.
TEST(WriteFailureTest, EveryRoadKeepsModesAndWritesThroughLinks)
{
    const mode_t savedMask = umask(027);
    for (const Road& road : kRoads)
    {
        SCOPED_TRACE(road.extension);
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new.") + road.extension);
        ASSERT_TRUE(exportTo(road.format, fresh));
        EXPECT_EQ(QFileInfo(fresh).permissions() & 0x0777,
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);

        const QString own = dir.filePath(QStringLiteral("own.") + road.extension);
        ASSERT_TRUE(writeFile(own, kUsersFile));
        ASSERT_TRUE(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(exportTo(road.format, own));
        EXPECT_EQ(QFileInfo(own).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_NE(fileBytes(own), kUsersFile);

        const QString target = dir.filePath(QStringLiteral("target.") + road.extension);
        const QString link = dir.filePath(QStringLiteral("link.") + road.extension);
        ASSERT_TRUE(writeFile(target, kUsersFile));
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_TRUE(exportTo(road.format, link));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_NE(fileBytes(target), kUsersFile);
    }
    umask(savedMask);
}

// A raster write that the disk cuts short says why, not "Unknown error".
TEST(WriteFailureTest, ARasterWriteCutShortSaysTheCause)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    for (const Road& road : kRoads)
    {
        if (road.format != CKvExport::kPNG && road.format != CKvExport::kJPEG &&
            road.format != CKvExport::kBMP && road.format != CKvExport::kTIFF)
            continue;
        SCOPED_TRACE(road.extension);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.") + road.extension);
        const auto saysTheCause = [&]
        {
            const std::vector<KvKernelTest::MessageRecord> messages = KvKernelTest::messages();
            return messages.size() == 1 &&
                   messages[0].text.toQString().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)));
        };
        EXPECT_EXIT(KvWriteFaults::expectFailureUnder(
                        Fault::FileSizeLimit, dir.path(), dir.path(),
                        [&]
                        {
                            KvKernelTest::clearMessages();
                            return exportTo(road.format, path);
                        },
                        saysTheCause),
                    ::testing::ExitedWithCode(0), "");
    }
}
