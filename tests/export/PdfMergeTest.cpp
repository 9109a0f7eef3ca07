#include "KvExportUtils.h"

#include "KvKernelTestSupport.h"
#include "PdfTestFiles.h"
#include "PdfiumTestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sys/resource.h>

#include <thread>

namespace
{
using Outline = std::vector<std::pair<QString, int>>;

class PdfMergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdfTestFiles::ensureApplication(); // messages are shown on its thread
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(PdfTestFiles::writePdf(path("a.pdf"), 2));
        ASSERT_TRUE(PdfTestFiles::writePdf(path("b.pdf"), 1));
        ASSERT_TRUE(PdfTestFiles::writePdf(path("sheet.copy.pdf"), 3));
        KvKernelTest::resetHost();
        KvPdfiumTest::reset();
    }
    void TearDown() override
    {
        KvPdfiumTest::reset();
        EXPECT_EQ(KvPdfiumTest::counts().openDocuments, 0);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    std::wstring wpath(const QString& name) const { return path(name).toStdWString(); }
    QByteArray contents(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    // That many copies of b.pdf (fewer when one cannot be made).
    std::vector<std::wstring> copiesOfB(int count) const
    {
        std::vector<std::wstring> copies;
        for (int i = 0; i < count; ++i)
        {
            const QString name = QString("copy%1.pdf").arg(i);
            if (!QFile::copy(path("b.pdf"), path(name)))
                break;
            copies.push_back(wpath(name));
        }
        return copies;
    }

    QTemporaryDir dir;
};

TEST_F(PdfMergeTest, MergesTheFilesInOrderWithOneOutlineEntryPerFileAtItsFirstPage)
{
    ASSERT_TRUE(KvExportUtils::joinPDFFiles({wpath("a.pdf"), wpath("b.pdf"), wpath("sheet.copy.pdf")},
                                            wpath("merged.pdf")));
    const QString out = path("merged.pdf");
    EXPECT_TRUE(PdfTestFiles::qpdfCheckPasses(out));
    EXPECT_EQ(PdfTestFiles::qpdfPageCount(out), 6);
    // The title is the base name: everything from the first dot on is dropped.
    EXPECT_EQ(PdfTestFiles::qpdfOutlines(out), (Outline{{"a", 1}, {"b", 3}, {"sheet", 4}}));
    EXPECT_TRUE(KvKernelTest::messages().empty());
    EXPECT_EQ(KvPdfiumTest::counts().initLibrary, 1);
    EXPECT_EQ(KvPdfiumTest::counts().destroyLibrary, 1);
}

TEST_F(PdfMergeTest, AnOutputAmongTheInputsIsReplacedByTheMerge)
{
    ASSERT_TRUE(KvExportUtils::joinPDFFiles({wpath("a.pdf"), wpath("b.pdf")}, wpath("a.pdf")));
    EXPECT_TRUE(PdfTestFiles::qpdfCheckPasses(path("a.pdf")));
    EXPECT_EQ(PdfTestFiles::qpdfOutlines(path("a.pdf")), (Outline{{"a", 1}, {"b", 3}}));
}

// A source that cannot be merged fails the whole merge with a message naming it, and the
// output is neither written nor, when it exists, touched.
TEST_F(PdfMergeTest, ASourceThatCannotBeMergedFailsTheMergeAndLeavesTheOutputAlone)
{
    writeFile("garbage.pdf", "no PDF at all\n");
    const QByteArray whole = contents("sheet.copy.pdf");
    writeFile("cut.pdf", whole.left(whole.size() / 2));
    ASSERT_TRUE(PdfTestFiles::encryptPdf(path("a.pdf"), path("locked.pdf"), "user"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.pdf")).constData(), 0600), 0);
    const struct
    {
        const char* source;
        const char* message;
    } cases[] = {{"missing.pdf", "is missing or cannot be read"},
                 {"garbage.pdf", "is damaged or is not a PDF file"},
                 {"cut.pdf", "is damaged or is not a PDF file"},
                 {"locked.pdf", "is encrypted and needs a password"},
                 {"pipe.pdf", "is not a regular file"}};
    for (bool outputExists : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.source) + (outputExists ? ", output exists" : ""));
            KvKernelTest::clearMessages();
            QFile::remove(path("out.pdf"));
            if (outputExists)
                writeFile("out.pdf", "the user's old file");
            const QStringList before = files();

            EXPECT_FALSE(KvExportUtils::joinPDFFiles({wpath("a.pdf"), wpath(c.source), wpath("b.pdf")},
                                                     wpath("out.pdf")));
            EXPECT_EQ(files(), before);
            if (outputExists)
            {
                EXPECT_EQ(contents("out.pdf"), QByteArray("the user's old file"));
            }
            const auto messages = KvKernelTest::messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, CKvString("messageBox"));
            EXPECT_TRUE(messages[0].text.toQString().contains(QDir::toNativeSeparators(path(c.source))));
            EXPECT_TRUE(messages[0].text.toQString().contains(c.message)) << messages[0].text;
        }
    }
}

TEST_F(PdfMergeTest, ASaveThatFailsPartWayLeavesTheExistingOutputWhole)
{
    writeFile("out.pdf", "the user's old file");
    KvPdfiumTest::setSaveFailsAfter(300);
    EXPECT_FALSE(KvExportUtils::joinPDFFiles({wpath("a.pdf"), wpath("b.pdf")}, wpath("out.pdf")));
    EXPECT_EQ(contents("out.pdf"), QByteArray("the user's old file"));
    EXPECT_EQ(files(), (QStringList{"a.pdf", "b.pdf", "out.pdf", "sheet.copy.pdf"}));
    ASSERT_EQ(KvKernelTest::messages().size(), 1u);
    EXPECT_TRUE(KvKernelTest::messages()[0].text.toQString().contains("could not be written"));
}

TEST_F(PdfMergeTest, NoInputsOrAnOutputThatCannotBeCreatedAnswerFalse)
{
    EXPECT_FALSE(KvExportUtils::joinPDFFiles({}, wpath("out.pdf")));
    EXPECT_TRUE(KvKernelTest::messages().empty());
    EXPECT_FALSE(KvExportUtils::joinPDFFiles({wpath("a.pdf")}, wpath("no/such/folder/out.pdf")));
    ASSERT_EQ(KvKernelTest::messages().size(), 1u);
    EXPECT_TRUE(KvKernelTest::messages()[0].text.toQString().contains("cannot be created"));
    EXPECT_EQ(files(), (QStringList{"a.pdf", "b.pdf", "sheet.copy.pdf"}));
}

// The library is started and ended by every merge: merges on several threads at once must
// not end it under one another.
TEST_F(PdfMergeTest, MergesOnSeveralThreadsAtOnceAllSucceed)
{
    const int kThreads = 4, kRounds = 5;
    std::vector<std::thread> threads;
    std::vector<int> saved(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int r = 0; r < kRounds; ++r)
                    saved[size_t(t)] += KvExportUtils::joinPDFFiles({wpath("a.pdf"), wpath("sheet.copy.pdf")},
                                                                    wpath(QString("out%1.pdf").arg(t)));
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(saved[size_t(t)], kRounds) << t;
        const QString out = path(QString("out%1.pdf").arg(t));
        EXPECT_EQ(PdfTestFiles::qpdfPageCount(out), 5) << t;
        EXPECT_EQ(PdfTestFiles::qpdfOutlines(out), (Outline{{"a", 1}, {"sheet", 3}})) << t;
    }
}

// Merged files are not all kept open: a merge of more files than the process may open at
// once succeeds.
TEST_F(PdfMergeTest, MergesMoreFilesThanTheProcessMayOpenAtOnce)
{
    const int kFiles = 250;
    const std::vector<std::wstring> inputs = copiesOfB(kFiles);
    ASSERT_EQ(inputs.size(), size_t(kFiles));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size() + 50;
    ASSERT_LT(low.rlim_cur, rlim_t(kFiles));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const bool merged = KvExportUtils::joinPDFFiles(inputs, wpath("many.pdf"));
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(merged);
    EXPECT_EQ(PdfTestFiles::qpdfPageCount(path("many.pdf")), kFiles);
    EXPECT_EQ(PdfTestFiles::qpdfOutlines(path("many.pdf")).size(), size_t(kFiles));
}

// Ghostscript's bounding boxes of the pages: how many show nothing.
int blankPages(const QString& path)
{
    QProcess gs;
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
              QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=bbox"), path});
    if (!gs.waitForFinished(120000))
        return -1;
    const QString boxes = QString::fromLatin1(gs.readAllStandardError() + gs.readAllStandardOutput());
    return boxes.count(QStringLiteral("%%BoundingBox: 0 0 0 0"));
}

// Runs in a child process: merges under a descriptor limit far below the number of inputs
// (though below the count of sources the save keeps open when it can); exits 0 when the
// merge reports success with every page (qpdf counts them, Ghostscript finds none blank).
void mergeUnderDescriptorLimit(const std::vector<std::wstring>& inputs, const QString& output)
{
    rlimit low{};
    getrlimit(RLIMIT_NOFILE, &low);
    low.rlim_cur = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size() + 40;
    setrlimit(RLIMIT_NOFILE, &low);
    int code = 1;
    if (KvExportUtils::joinPDFFiles(inputs, output.toStdWString()))
        code = PdfTestFiles::qpdfPageCount(output) == int(inputs.size()) && blankPages(output) == 0 ? 0 : 2;
    QDir(QFileInfo(output).absolutePath()).removeRecursively();
    _exit(code);
}

// With few descriptors left the sources stay readable for the save: every page is copied.
TEST_F(PdfMergeTest, AMergeWithFewDescriptorsLeftCopiesEveryPage)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const int kFiles = 150;
    const std::vector<std::wstring> inputs = copiesOfB(kFiles);
    ASSERT_EQ(inputs.size(), size_t(kFiles));
    // The child runs the test afresh, with files of its own: it checks the merge itself.
    EXPECT_EXIT(mergeUnderDescriptorLimit(inputs, path("many.pdf")), ::testing::ExitedWithCode(0), "");
}

// A merge on a worker thread shows no box there: its message waits for the GUI thread.
TEST_F(PdfMergeTest, MessagesOfAMergeOnAWorkerThreadAreShownOnTheGuiThread)
{
    bool result = true;
    std::thread worker([&]
                       { result = KvExportUtils::joinPDFFiles({wpath("missing.pdf")}, wpath("out.pdf")); });
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(KvKernelTest::messages().empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(KvKernelTest::messages().size(), 1u);
    EXPECT_TRUE(KvKernelTest::messages()[0].text.toQString().contains("missing.pdf"));
}
} // namespace

namespace
{
// The writer record hands each block to its stream and says whether all of it was taken.
TEST(PdfFileWriteTest, WriteBlockAnswersOneOnlyWhenTheStreamTookTheWholeBlock)
{
    QBuffer buffer;
    PrintToSingleFileHelper::CKvPDFFileWrite writer(&buffer);
    EXPECT_EQ(writer.version, 1);
    EXPECT_EQ(writer.WriteBlock(&writer, "%PDF", 4), 0); // the stream is not open
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_EQ(writer.WriteBlock(&writer, "%PDF", 4), 1);
    EXPECT_EQ(buffer.data(), QByteArray("%PDF"));
    EXPECT_EQ(PrintToSingleFileHelper::CKvPDFFileWrite::WriteBlockFunction(nullptr, "x", 1), 0);
}
} // namespace
