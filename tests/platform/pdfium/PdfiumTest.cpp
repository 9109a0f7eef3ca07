/*
 * Drives the FPDF_ calls for merging, titling, loading and saving through small generated PDF
 * files, and has qpdf read the results back. The fixture makes the source files and initialises
 * the library before each test, then destroys it afterwards. Saved documents pass through a writer
 * that collects bytes in memory and can refuse them, so failing output is tested without a real
 * disk error. Page counts, titles and error codes are checked against the fixed sizes of the
 * sources: two, one and three pages.
 */
#include "fpdf_bookmark_ext.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdf_save.h"
#include "fpdfview.h"

#include "PdfTestFiles.h"
#include "PdfiumTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Passes itself to the library as the plain FPDF_FILEWRITE it derives from. The callback gets that
// same pointer back, so the downcast in Write holds only for calls made with a StringWriter.
struct StringWriter : FPDF_FILEWRITE
{
    StringWriter() : FPDF_FILEWRITE{1, &Write} {}
    static int Write(FPDF_FILEWRITE* self, const void* data, unsigned long size)
    {
        auto* me = static_cast<StringWriter*>(self);
        // Returning 0 tells the library that the write failed; nothing is appended, so bytes holds
        // just what was accepted.
        if (me->refuse)
            return 0;
        me->bytes.append(static_cast<const char*>(data), size);
        return 1;
    }
    std::string bytes;
    bool refuse = false;
};

class PdfiumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(PdfTestFiles::writePdf(path("a.pdf"), 2));
        ASSERT_TRUE(PdfTestFiles::writePdf(path("b.pdf"), 1));
        ASSERT_TRUE(PdfTestFiles::writePdf(path("c.pdf"), 3));
        // The counters start from zero before the library is initialised, so a test that reads
        // them also counts this FPDF_InitLibrary.
        KvPdfiumTest::reset();
        FPDF_InitLibrary();
    }
    void TearDown() override
    {
        FPDF_DestroyLibrary();
        KvPdfiumTest::reset();
        EXPECT_EQ(KvPdfiumTest::counts().openDocuments, 0);
    }

    QString path(const char* name) const { return dir.filePath(name); }
    FPDF_DOCUMENT load(const char* name, const char* password = nullptr) const
    {
        // The temporary wide string lives until the call returns, which is long enough for the
        // path to be read.
        return FPDF_LoadDocument(path(name).toStdWString().c_str(), password);
    }
    // Saves the document to the file; false when the save failed.
    bool save(FPDF_DOCUMENT document, const QString& file) const
    {
        // The bytes are gathered first and the file is opened only after the save succeeded, so a
        // failed save leaves no file behind.
        StringWriter writer;
        if (!FPDF_SaveAsCopy(document, &writer, 0))
            return false;
        QFile out(file);
        return out.open(QIODevice::WriteOnly) &&
               out.write(writer.bytes.data(), qint64(writer.bytes.size())) == qint64(writer.bytes.size());
    }

    QTemporaryDir dir;
};

TEST_F(PdfiumTest, ImportedRunsGetTheTitlesAtTheirFirstPagesAfterTheSourcesClosed)
{
    FPDF_DOCUMENT merged = FPDF_CreateNewDocument();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(FPDF_GetPageCount(merged), 0);
    for (const char* name : {"a.pdf", "b.pdf"})
    {
        FPDF_DOCUMENT source = load(name);
        ASSERT_NE(source, nullptr) << name;
        // The current page count as index appends: a.pdf goes in at 0 and b.pdf at 2.
        EXPECT_TRUE(FPDF_ImportPages(merged, source, nullptr, FPDF_GetPageCount(merged)));
        FPDF_CloseDocument(source);
    }
    // Before everything else: the runs already there move behind it.
    FPDF_DOCUMENT c = load("c.pdf");
    EXPECT_TRUE(FPDF_ImportPages(merged, c, nullptr, 0));
    FPDF_CloseDocument(c);
    EXPECT_EQ(FPDF_GetPageCount(merged), 6);

    // Titles follow the order of the runs in the document, not the order of importing. There are
    // three runs, so the fourth title finds no page.
    const FPDF_WIDESTRING titles[] = {L"third", L"first \u00e9", L"second", L"extra"};
    EXPECT_TRUE(FPDF_BOOKMARK_CreateBookMarksForEachPage(merged, titles, 4));
    const QString out = path("merged.pdf");
    ASSERT_TRUE(save(merged, out));
    FPDF_CloseDocument(merged);

    EXPECT_TRUE(PdfTestFiles::qpdfCheckPasses(out));
    EXPECT_EQ(PdfTestFiles::qpdfPageCount(out), 6);
    // c.pdf fills pages 1 to 3, a.pdf 4 and 5, b.pdf 6, so the runs begin at 1, 4 and 6.
    const std::vector<std::pair<QString, int>> expected = {
        {"third", 1}, {QString::fromUtf8("first \xc3\xa9"), 4}, {"second", 6}};
    EXPECT_EQ(PdfTestFiles::qpdfOutlines(out), expected);
}

TEST_F(PdfiumTest, PageRanges)
{
    FPDF_DOCUMENT source = load("c.pdf");
    ASSERT_NE(source, nullptr);
    // Page numbers count from 1 and blanks around them are allowed. A page beyond the third, a
    // descending range or a word is refused, and the destination then stays without pages.
    const struct
    {
        const char* range;
        bool accepted;
        int pages;
    } cases[] = {{"1,3", true, 2}, {"2-3", true, 2},  {" 1 , 2-3 ", true, 3}, {"0", false, 0},
                 {"4", false, 0},  {"3-2", false, 0}, {"x", false, 0},        {"", false, 0}};
    for (const auto& c : cases)
    {
        FPDF_DOCUMENT dest = FPDF_CreateNewDocument();
        EXPECT_EQ(FPDF_ImportPages(dest, source, c.range, 0) != 0, c.accepted) << c.range;
        EXPECT_EQ(FPDF_GetPageCount(dest), c.pages) << c.range;
        FPDF_CloseDocument(dest);
    }
    // A document cannot be imported into itself, nor into a null destination.
    EXPECT_FALSE(FPDF_ImportPages(source, source, nullptr, 0));
    EXPECT_FALSE(FPDF_ImportPages(nullptr, source, nullptr, 0));
    FPDF_CloseDocument(source);
}

TEST_F(PdfiumTest, LoadFailuresTellTheirReason)
{
    QFile garbage(path("garbage.pdf"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is no PDF file\n");
    garbage.close();
    QFile whole(path("c.pdf"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(path("cut.pdf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Dropping the last third removes the end of the file, where a PDF keeps its trailer, while
    // the header stays intact.
    cut.write(bytes.left(bytes.size() * 2 / 3));
    cut.close();
    ASSERT_TRUE(PdfTestFiles::encryptPdf(path("a.pdf"), path("locked.pdf"), "user"));

    const struct
    {
        const char* name;
        unsigned long error;
    } cases[] = {{"none.pdf", FPDF_ERR_FILE},
                 {"garbage.pdf", FPDF_ERR_FORMAT},
                 {"cut.pdf", FPDF_ERR_FORMAT},
                 {"locked.pdf", FPDF_ERR_PASSWORD}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(load(c.name), nullptr) << c.name;
        // The error belongs to the latest call, so it is read before the next load can replace it.
        EXPECT_EQ(FPDF_GetLastError(), c.error) << c.name;
    }
    FPDF_DOCUMENT unlocked = load("locked.pdf", "user");
    ASSERT_NE(unlocked, nullptr);
    EXPECT_EQ(FPDF_GetPageCount(unlocked), 2);
    FPDF_CloseDocument(unlocked);
}

TEST_F(PdfiumTest, NothingWorksOutsideInitAndDestroy)
{
    // Both documents are made while the library is up, so the refusals below come from the
    // destroyed library and not from null handles.
    FPDF_DOCUMENT merged = FPDF_CreateNewDocument();
    FPDF_DOCUMENT source = load("a.pdf");
    FPDF_DestroyLibrary();
    EXPECT_EQ(FPDF_CreateNewDocument(), nullptr);
    EXPECT_EQ(FPDF_GetLastError(), unsigned(FPDF_ERR_UNKNOWN));
    EXPECT_EQ(load("b.pdf"), nullptr);
    EXPECT_FALSE(FPDF_ImportPages(merged, source, nullptr, 0));
    StringWriter writer;
    EXPECT_FALSE(FPDF_SaveAsCopy(merged, &writer, 0));
    FPDF_CloseDocument(source);
    FPDF_CloseDocument(merged);
    // Initialised again so that the destroy in TearDown has its partner. The counts are therefore
    // two initialisations, one from SetUp, and one destroy so far.
    FPDF_InitLibrary();
    EXPECT_EQ(KvPdfiumTest::counts().initLibrary, 2);
    EXPECT_EQ(KvPdfiumTest::counts().destroyLibrary, 1);
}

TEST_F(PdfiumTest, SaveFailsWhenTheWriterStopsOrTheSaveIsMadeToFail)
{
    FPDF_DOCUMENT document = load("c.pdf");
    ASSERT_NE(document, nullptr);
    StringWriter refusing;
    refusing.refuse = true;
    EXPECT_FALSE(FPDF_SaveAsCopy(document, &refusing, 0));

    // The save breaks off after exactly 100 bytes although the writer accepts everything; -1 lifts
    // the limit again.
    KvPdfiumTest::setSaveFailsAfter(100);
    StringWriter writer;
    EXPECT_FALSE(FPDF_SaveAsCopy(document, &writer, 0));
    EXPECT_EQ(writer.bytes.size(), 100u);
    KvPdfiumTest::setSaveFailsAfter(-1);
    // Write appends, so without this the header check would look at the bytes of the failed save.
    writer.bytes.clear();
    EXPECT_TRUE(FPDF_SaveAsCopy(document, &writer, 0));
    EXPECT_EQ(writer.bytes.compare(0, 5, "%PDF-"), 0);
    FPDF_CloseDocument(document);
}

TEST_F(PdfiumTest, WithoutImportsTheTitlesGoToThePagesInOrder)
{
    FPDF_DOCUMENT document = load("c.pdf");
    const FPDF_WIDESTRING titles[] = {L"one", L"two"};
    EXPECT_FALSE(FPDF_BOOKMARK_CreateBookMarksForEachPage(document, titles, 0));
    // With no imported runs each title takes one page: two titles mark pages 1 and 2, and the
    // third page gets none.
    EXPECT_TRUE(FPDF_BOOKMARK_CreateBookMarksForEachPage(document, titles, 2));
    const QString out = path("titled.pdf");
    ASSERT_TRUE(save(document, out));
    FPDF_CloseDocument(document);
    const std::vector<std::pair<QString, int>> expected = {{"one", 1}, {"two", 2}};
    EXPECT_EQ(PdfTestFiles::qpdfOutlines(out), expected);
    EXPECT_TRUE(PdfTestFiles::qpdfCheckPasses(out));
}
} // namespace

// A source that can no longer be read when the merged document is saved (its pages are
// read then) fails the save instead of giving empty pages.
TEST_F(PdfiumTest, ASaveFailsWhenAnImportedSourceCannotBeReadAnyMore)
{
    FPDF_DOCUMENT merged = FPDF_CreateNewDocument();
    FPDF_DOCUMENT source = load("c.pdf");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(FPDF_ImportPages(merged, source, nullptr, 0));
    FPDF_CloseDocument(source);
    // The source handle is already closed here, so the merged document depends on the file itself
    // until it is saved.
    ASSERT_TRUE(QFile::remove(path("c.pdf")));
    StringWriter writer;
    EXPECT_FALSE(FPDF_SaveAsCopy(merged, &writer, 0));
    FPDF_CloseDocument(merged);
}
