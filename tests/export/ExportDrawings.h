#ifndef KV_TESTS_EXPORT_DRAWINGS_H
#define KV_TESTS_EXPORT_DRAWINGS_H

// Drawings of known geometry and their page setups for the export tests.

#include "ExportPageSetups.h"
#include "SlideImage.h"

#include "DbCurves.h"
#include "DbLayout.h"
#include "DbPlanarEntities.h"
#include "DbSymbolTable.h"
#include "KvDatabase.h"
#include "KvExportSettings.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace KvExportTest
{
inline OdDbObjectId addToModelSpace(OdDbDatabase* db, OdDbEntity* entity, int colorIndex = 7)
{
    entity->setColorIndex(static_cast<OdInt16>(colorIndex));
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return model->appendOdDbEntity(entity);
}

inline void addLine(OdDbDatabase* db, double x0, double y0, double x1, double y1, int colorIndex = 7)
{
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(x0, y0, 0));
    line->setEndPoint(OdGePoint3d(x1, y1, 0));
    addToModelSpace(db, line.get(), colorIndex);
}

inline void addCircle(OdDbDatabase* db, double x, double y, double r, int colorIndex)
{
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(OdGePoint3d(x, y, 0));
    circle->setRadius(r);
    addToModelSpace(db, circle.get(), colorIndex);
}

// A drawing of known geometry in model space: a white frame of 200 by 100 units with its
// diagonal, a red circle of radius 20 around (50, 50), a green solid square of 20 units
// around (150, 50).
inline CKvDatabasePtr knownDrawing()
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    addLine(db.get(), 0, 0, 200, 0);
    addLine(db.get(), 200, 0, 200, 100);
    addLine(db.get(), 200, 100, 0, 100);
    addLine(db.get(), 0, 100, 0, 0);
    addLine(db.get(), 0, 0, 200, 100);
    addCircle(db.get(), 50, 50, 20, 1);
    OdDbSolidPtr solid = OdDbSolid::createObject();
    solid->setPointAt(0, OdGePoint3d(140, 40, 0));
    solid->setPointAt(1, OdGePoint3d(160, 40, 0));
    solid->setPointAt(2, OdGePoint3d(140, 60, 0));
    solid->setPointAt(3, OdGePoint3d(160, 60, 0));
    addToModelSpace(db.get(), solid.get(), 3);
    return db;
}

// A sheet of 220 by 120 mm with margins of 10 mm, plotting the extents fitted and
// centred (so the 200 by 100 frame fills the printable 200 by 100 mm).
inline OdDbPlotSettingsPtr sheetSetup(double width = 220, double height = 120,
                                      int plotType = OdDbPlotSettings::kExtents)
{
    return fittedSheet(width, height, plotType);
}

using KvSlideTest::fileBytes;

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A job for the drawing's model layout on the page setup at the resolution, its view aimed
// at the page setup's plot area as the host does before an export.
struct ModelJob
{
    CKvDatabasePtr db = knownDrawing();
    OdDbPlotSettingsPtr setup;
    std::unique_ptr<CKvExportSettings> settings;

    ModelJob(OdDbPlotSettingsPtr pageSetup, const QString& path, double dpiX, double dpiY = 0)
        : setup(pageSetup)
    {
        const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
        db->setCurrentLayout(model);
        settings.reset(new CKvExportSettings(model, setup.get(), CKvString(path), false, nullptr));
        settings->SetDPI(dpiX, dpiY > 0 ? dpiY : dpiX);
        settings->AimLayoutView();
    }
};

// A paper of the size in pixels, without margins.
inline OdDbPlotSettingsPtr pixelSheet(double width, double height)
{
    OdDbPlotSettingsPtr setup = sheetSetup(width, height);
    impl(setup)->m_paperUnits = OdDbPlotSettings::kPixels;
    impl(setup)->m_marginLeft = impl(setup)->m_marginRight = 0;
    impl(setup)->m_marginTop = impl(setup)->m_marginBottom = 0;
    return setup;
}
} // namespace KvExportTest

#endif
