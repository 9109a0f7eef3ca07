/*
 * Exercises the import of drawing files into a database, through real files written to a temporary
 * folder or taken from the test drawings. A CKvImportInfo carries the document, path and scale,
 * and derives the format from the path; CKvImport::Import then acts on it and answers true or
 * false. The tests judge the outcome by reading the target's model space back: the number of
 * entities, their extents, or the solid's stored text. A target database is created first and
 * wrapped in a Document, which merely points to it.
 */
#include "KvImport.h"

#include "AbstractViewPE.h"
#include "Db3dSolid.h"
#include "DbBlockReference.h"
#include "DbSymbolTable.h"
#include "KvDatabase.h"
#include "KvSystemServices.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{
// Holds a plain pointer and does not own the database, so the database's smart pointer has to
// outlive it; the tests declare the target first for that reason.
class Document : public CKvDocument
{
public:
    explicit Document(OdDbDatabase* database) : m_database(database) {}
    OdDbDatabase* database() const override { return m_database; }

private:
    OdDbDatabase* m_database;
};

// The file closes when the function returns, so the content is on disk before the caller uses the
// path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned int modelEntityCount(OdDbDatabase* db)
{
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    OdDbObjectIdArray ids;
    model->getEntityIds(ids);
    return ids.size();
}

// The width and height of what the drawing's model view holds, in drawing units.
OdGeVector3d modelExtentsSize(OdDbDatabase* db)
{
    // The model view's settings are in the "*Active" record of the viewport table, and the extents
    // come from the view protocol extension attached to it.
    OdDbViewportTablePtr table = db->getViewportTableId().safeOpenObject(OdDb::kForRead);
    OdDbObjectPtr active = table->getAt(OD_T("*Active")).safeOpenObject(OdDb::kForRead);
    OdAbstractViewPEPtr view = OdAbstractViewPE::cast(active.get());
    OdGeBoundBlock3d box;
    // A function that returns a value cannot use ASSERT_TRUE, so a failure is recorded here and
    // the box is still returned.
    EXPECT_TRUE(view->plotExtents(active.get(), box));
    return box.maxPoint() - box.minPoint();
}

// The text starts with 700, which the solid must later report as its version, and the whole text
// must come back byte for byte.
const char kSat[] = "700 0 1 0\n@33 Spatial Corp ACIS 3D Modeler @10 ACIS 7.0 @24 Thu Jan  1 00:00:00 2026\n"
                    "25.4 9.9999999999999995e-07 1e-10\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n";
} // namespace

TEST(ImportTest, FormatComesFromTheSuffixOfAnExistingFile)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        bool exists;
        int format;
    };
    // Letter case in the suffix does not matter, but a missing file is not importable even with a
    // good suffix.
    const Case cases[] = {
        {"plan.dxf", true, CKvImportInfo::kDXF},
        {"PLAN.DXF", true, CKvImportInfo::kDXF},
        {"plan.DxF", true, CKvImportInfo::kDXF},
        {"solid.sat", true, CKvImportInfo::kSAT},
        {"plan.dwg", true, CKvImportInfo::kNotImportable},
        {"missing.dxf", false, CKvImportInfo::kNotImportable},
        {"noext", true, CKvImportInfo::kNotImportable},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString path = c.exists ? writeFile(dir, c.name, "x") : dir.filePath(c.name);
        EXPECT_EQ(CKvImportInfo::GetFormatFromFileName(CKvString(path)), c.format);
        // No document is needed to ask for the format.
        const CKvImportInfo info(nullptr, CKvString(path), 1.0);
        EXPECT_EQ(info.GetFormat(), c.format);
        if (c.format == CKvImportInfo::kNotImportable)
        {
            EXPECT_FALSE(CKvImport::Import(info));
        }
    }
    const CKvImportInfo empty;
    EXPECT_EQ(empty.GetFormat(), CKvImportInfo::kNotImportable);
    EXPECT_EQ(empty.GetScaleFactor(), 1.0);
    EXPECT_FALSE(CKvImport::ImportWMF(empty));
}

TEST(ImportTest, ADxfDrawingIsInsertedScaledAboutTheOrigin)
{
    const CKvString source(KV_TEST_DRAWINGS_DIR "/entity-kinds.dxf");
    CKvDatabasePtr original = CKvDatabase::createObject();
    original->LoadFile(source.toOdString());
    const OdGeVector3d originalSize = modelExtentsSize(original.get());

    // The target starts empty, so whatever its model space holds afterwards came from the import.
    CKvDatabasePtr target = CKvDatabase::createObject();
    Document document(target.get());
    ASSERT_TRUE(CKvImport::Import(CKvImportInfo(&document, source, 2.0)));
    // One reference to a block of the inserted model space, twice as large.
    ASSERT_EQ(modelEntityCount(target.get()), 1u);
    const OdGeVector3d insertedSize = modelExtentsSize(target.get());
    // The tolerance is relative: a source 100 units wide must come in 200 wide, to within 0.0001.
    EXPECT_NEAR(insertedSize.x, 2 * originalSize.x, 1e-6 * originalSize.x);
    EXPECT_NEAR(insertedSize.y, 2 * originalSize.y, 1e-6 * originalSize.y);
    // The source's layers came along.
    OdDbSymbolTablePtr layers = target->getLayerTableId().safeOpenObject(OdDb::kForRead);
    EXPECT_TRUE(layers->has(OD_T("Walls")));
}

TEST(ImportTest, FilesThatDoNotLoadLeaveTheDrawingAndReturnFalse)
{
    QTemporaryDir dir;
    // The cases share one target, so something left behind by an earlier case would also spoil the
    // later counts.
    CKvDatabasePtr target = CKvDatabase::createObject();
    Document document(target.get());
    struct Case
    {
        const char* name;
        QByteArray content;
    };
    // The second case is well formed up to a LINE that breaks off before its data, so failure
    // comes late in reading.
    const Case cases[] = {
        {"broken.dxf", "this is no drawing"},
        {"short.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n"},
        {"empty.sat", ""},
        {"broken.sat", "no solid here\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CKvImportInfo info(&document, CKvString(writeFile(dir, c.name, c.content)), 1.0);
        EXPECT_FALSE(CKvImport::Import(info));
        EXPECT_EQ(modelEntityCount(target.get()), 0u);
    }
    // Without a document nothing is imported.
    EXPECT_FALSE(
        CKvImport::Import(CKvImportInfo(nullptr, CKvString(KV_TEST_DRAWINGS_DIR "/entity-kinds.dxf"), 1.0)));
}

TEST(ImportTest, ASatFileBecomesOneSolidAtItsStoredSize)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "block.sat", kSat);
    CKvDatabasePtr target = CKvDatabase::createObject();
    Document document(target.get());
    // A scale of 2 is passed on purpose: the comparison at the end shows that it leaves the
    // solid's text as it was.
    ASSERT_TRUE(CKvImport::Import(CKvImportInfo(&document, CKvString(path), 2.0)));
    OdDbBlockTableRecordPtr model = target->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    OdDbObjectIdArray ids;
    model->getEntityIds(ids);
    // The test stops here on another count, since the next step reads the first id.
    ASSERT_EQ(ids.size(), 1u);
    OdDb3dSolidPtr solid = OdDb3dSolid::cast(ids[0].openObject(OdDb::kForRead));
    ASSERT_FALSE(solid.isNull());
    EXPECT_EQ(solid->acisVersion(), 700);
    EXPECT_EQ(QByteArray::fromStdString(solid->satText()), fileContent(path)); // not scaled
}
