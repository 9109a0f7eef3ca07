// The sheets of an export of several layouts to one PDF file are drawn on worker threads.
// The file must be the one the sheets drawn one after the other give, as poppler reads and
// draws it; the drawing is left as it was (its current layout, the model's active view);
// a cancel during the drawing leaves no file, no drawn pages and the old output as it was.

#include "BenchRichDrawingWriter.h"
#include "ExportReaders.h"
#include "PdfRenderComparison.h"

#include "KvDatabase.h"
#include "KvExport.h"
#include "KvExportSettings.h"
#include "KvPdfExportTestSupport.h"
#include "KvProgressorUtils.h"

#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "DbSymbolTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace
{
using KvExportTest::runTool;

// Cancelled from its n-th poll on; polled by the exporting thread only.
class CancellingProgressor : public KvProgressorUtils::Progressor
{
public:
    explicit CancellingProgressor(int n) : m_n(n) {}
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const CKvString&) override {}
    bool isCancelled() const override { return ++m_polls >= m_n; }
    int polls() const { return m_polls; }

private:
    const int m_n;
    mutable std::atomic<int> m_polls{0};
};

class ParallelSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_tmp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("tmp"));
        qputenv("TMPDIR", QFile::encodeName(tmpDir()));
        const std::string drawing = (m_dir.path() + "/rich.dxf").toStdString();
        ASSERT_TRUE(KvBench::writeRichBenchDrawing(drawing, 5000));
        m_db = CKvDatabase::createObject();
        m_db->LoadFile(OdString(drawing.c_str()));
        for (const char* name : {"Model", "Sheet", "Detail"})
        {
            const OdDbObjectId id = m_db->findLayoutNamed(OdString(name));
            ASSERT_FALSE(id.isNull()) << name;
            m_layouts.push_back(id);
        }
    }
    void TearDown() override
    {
        KvPdfExportTestSupport::UseSheetThreads(0);
        if (m_tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmp);
    }

    QString tmpDir() const { return m_dir.path() + "/tmp"; }
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }

    // Each layout on its own page setup's paper; the model's extents fitted to it.
    bool exportAll(const QString& output, int sheetThreads, KvProgressorUtils::Progressor* progressor = nullptr)
    {
        KvPdfExportTestSupport::UseSheetThreads(sheetThreads);
        OdArray<OdDbObjectId> ids;
        OdArray<OdDbPlotSettingsPtr> pageSetups;
        OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
        for (const OdDbObjectId& id : m_layouts)
        {
            const OdDbLayoutPtr layout = OdDbLayout::cast(id.openObject(OdDb::kForRead));
            OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
            settings->copyFrom(layout.get());
            if (layout->getBlockTableRecordId() == m_db->getModelSpaceId())
            {
                validator->setPlotType(settings.get(), OdDbPlotSettings::kExtents);
                validator->setUseStandardScale(settings.get(), true);
                validator->setStdScaleType(settings.get(), OdDbPlotSettings::kScaleToFit);
                validator->setPlotCentered(settings.get(), true);
            }
            ids.push_back(id);
            pageSetups.push_back(settings);
        }
        volatile bool abort = false;
        CKvExportSettings job(ids[0], pageSetups[0].get(), CKvString(output), true, &abort);
        job.SetDPI(150, 150);
        job.SetLayoutIdArray(ids);
        job.SetPlotSettingsArray(pageSetups);
        job.SetProgressor(progressor);
        return CKvExport::Export(CKvExport::kPDF, job);
    }

    // The "Page N size" lines of pdfinfo.
    static QStringList pageSizes(const QString& pdf)
    {
        const KvExportTest::ToolResult info = runTool("pdfinfo", {"-f", "1", "-l", "99", pdf});
        QStringList sizes;
        for (const QString& line : info.out.split('\n'))
            if (line.startsWith("Page ") && line.contains(" size:"))
                sizes << line.simplified();
        return sizes;
    }

    // The characters of a page's text, sorted. Where poppler breaks words and lines, and in
    // which order it reads them, depends on the fonts' metrics, and a sheet drawn on its own
    // has line-text fonts of its own; a lost, doubled or changed character shows.
    static QString pageCharacters(const QString& pdf, int page)
    {
        const KvExportTest::ToolResult text =
            runTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        EXPECT_TRUE(text.ok) << text.err.toStdString();
        QString characters = text.out;
        characters.remove(QRegularExpression("\\s+"));
        std::sort(characters.begin(), characters.end());
        return characters;
    }

    QTemporaryDir m_dir;
    QByteArray m_tmp;
    CKvDatabasePtr m_db;
    std::vector<OdDbObjectId> m_layouts;
};

struct ActiveView
{
    OdGePoint2d centre;
    double width = 0.0, height = 0.0;
};

ActiveView activeView(OdDbDatabase* db)
{
    const OdDbViewportTablePtr table = OdDbViewportTable::cast(db->getViewportTableId().openObject(OdDb::kForRead));
    const OdDbViewportTableRecordPtr record =
        OdDbViewportTableRecord::cast(table->getAt(OD_T("*Active")).openObject(OdDb::kForRead));
    ActiveView view;
    if (!record.isNull())
    {
        view.centre = record->centerPoint();
        view.width = record->width();
        view.height = record->height();
    }
    return view;
}

TEST_F(ParallelSheetsTest, SheetsOnThreadsGiveTheFileOfSheetsDrawnInTurn)
{
    // A layout that is not exported first is current, and stays so.
    m_db->setCurrentLayout(m_layouts[2]);
    const ActiveView before = activeView(m_db.get());
    const QString inTurn = path("in-turn.pdf"), parallel = path("parallel.pdf");
    ASSERT_TRUE(exportAll(inTurn, 1));
    ASSERT_TRUE(exportAll(parallel, 3));

    EXPECT_EQ(m_db->currentLayoutId(), m_layouts[2]);
    const ActiveView after = activeView(m_db.get());
    EXPECT_EQ(after.centre, before.centre);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_TRUE(QDir(tmpDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    for (const QString& pdf : {inTurn, parallel})
    {
        const KvExportTest::ToolResult check = runTool("qpdf", {"--check", pdf});
        EXPECT_TRUE(check.ok) << pdf.toStdString() << ": " << check.out.toStdString() << check.err.toStdString();
    }
    const QStringList sizes = pageSizes(inTurn);
    ASSERT_EQ(sizes.size(), 3) << sizes.join('\n').toStdString();
    EXPECT_EQ(pageSizes(parallel), sizes);
    for (int page = 1; page <= 3; ++page)
    {
        SCOPED_TRACE(page);
        const QImage a = KvPdfRenderComparison::render(inTurn, page, 100, path("a"));
        const QImage b = KvPdfRenderComparison::render(parallel, page, 100, path("b"));
        // A sheet drawn on its own has line-text fonts of its own, whose glyphs poppler may
        // place a pixel apart from those of the fonts that earlier pages began.
        const KvPdfRenderComparison::Difference d = KvPdfRenderComparison::compare(a, b, 64);
        ASSERT_TRUE(d.sameSize);
        EXPECT_GT(d.ink, d.total / 100);
        EXPECT_LE(d.share(), 0.001) << d.pixels << " of " << d.total << " pixels differ";
        const QString characters = pageCharacters(inTurn, page);
        EXPECT_GT(characters.size(), 100);
        EXPECT_EQ(pageCharacters(parallel, page), characters);
    }
}

TEST_F(ParallelSheetsTest, CancelWhileSheetsAreDrawnLeavesNoFile)
{
    const QString output = path("out.pdf");
    {
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write("the old file"), 12);
    }
    m_db->setCurrentLayout(m_layouts[1]);
    const ActiveView before = activeView(m_db.get());
    CancellingProgressor progressor(2);
    EXPECT_FALSE(exportAll(output, 3, &progressor));
    EXPECT_GE(progressor.polls(), 2);

    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old file"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out.pdf", "rich.dxf"}));
    EXPECT_TRUE(QDir(tmpDir()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(tmpDir()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    EXPECT_EQ(m_db->currentLayoutId(), m_layouts[1]);
    EXPECT_EQ(activeView(m_db.get()).centre, before.centre);
}
} // namespace
