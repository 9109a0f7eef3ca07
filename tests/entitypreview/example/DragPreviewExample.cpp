// The host's drag of a selection, played through: loads a drawing, selects the entities of
// one layer, drags them by a displacement through a few positions and saves each composed
// preview as a PNG file.
//
//     entity_preview_example plan.dxf artifacts/ [layer]
#include "DragFixture.h"

#include "KvPlotMain.h"

#include "KvDatabase.h"
#include "KvEntityPreview.h"
#include "KvHostProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s DRAWING OUTPUT-FOLDER [LAYER]\n", argv[0]);
        return 2;
    }
    CKvHostProgram host(argc, argv, "entity_preview_example");
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    CKvDatabasePtr drawing = CKvHostProgram::loadDrawing(CKvString(argv[1]));
    // A new document starts the entity-preview pools.
    host.setActiveDocument(drawing.get());

    const OdString layer(argc > 3 ? argv[3] : "FURNITURE");
    const KvDrag::IdArray selection = KvDrag::layerEntities(drawing.get(), layer);
    if (selection.isEmpty() || CKvEntityPreview::Factories().empty())
    {
        std::fprintf(stderr, "nothing to drag\n");
        return 1;
    }
    const int width = 800, height = 600;
    CKvViewImplPtr view =
        KvDrag::planView(KvDrag::extentsOf(KvDrag::layerEntities(drawing.get(), OdString())), width, height);
    CKvEntityPreviewPtr preview = CKvEntityPreview::Factories().front()->CreatePreview();
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));

    // The cursor moves right and down across a fifth of the view in four steps.
    for (int step = 0; step < 4; ++step)
    {
        const OdGeVector3d move(view->fieldWidth() * 0.05 * step, -view->fieldHeight() * 0.03 * step, 0);
        QElapsedTimer clock;
        clock.start();
        preview->Init(selection, CKvEntityDraggingPreviewModifier::Displacement(move), nullptr, 1.0);
        preview->Update(view.get());
        preview->Start();
        if (!KvDrag::waitReady(*preview))
        {
            std::fprintf(stderr, "step %d: the preview did not become ready\n", step);
            return 1;
        }
        const qint64 ms = clock.elapsed();
        // The host paints the preview over its view; the file keeps the preview alone.
        const QString file =
            QDir(QString::fromLocal8Bit(argv[2])).filePath(QString("drag-preview-%1.png").arg(step));
        if (!preview->GetPreview().save(file, "PNG"))
        {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("step %d: %u entities of %ls moved by (%.1f, %.1f) ready in %lld ms: %s\n", step,
                    selection.size(), layer.c_str(), move.x, move.y, static_cast<long long>(ms),
                    qPrintable(file));
    }
    preview->Stop();
    preview.release();
    host.setActiveDocument(nullptr);
    host.stopModule();
    return 0;
}
