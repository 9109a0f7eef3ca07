/*
 * Draws a drawing database with plain QPainter calls, either a window of model space or a paper
 * layout with its viewports. Each entry point builds a Frame, the transform and inherited traits
 * for one nesting level, and hands it to a BareDrawer. The drawer walks a block's entities,
 * resolves layer, colour and pen for each, and draws it; block references and dimensions go back
 * into drawBlock() with a Frame of their own. Pen, brush and transform are painter state shared by
 * the whole walk, so penFor() sets them afresh before an entity is drawn.
 */
#include "BenchBareDrawing.h"

#include "ColorMapping.h"
#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbDimension.h"
#include "DbLayout.h"
#include "DbPlanarEntities.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DbViewport.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace KvBench
{
namespace
{
const double kPi = 3.14159265358979323846;
// Entity angles are in radians, while QPainterPath takes degrees.
const double kDegrees = 180.0 / kPi;
// The font's size in its own units; text is scaled from it to its height.
const int kFontPixels = 100;
// The cap height of the outline font, as a part of its pixel size.
const double kCapHeight = 0.73;

// What an entity can take from its layer. layerLook() fills it once per layer and keeps it for the
// life of the drawer.
struct LayerLook
{
    QColor colour;
    std::vector<double> dashes; // drawing units; empty: continuous
    bool shown = true;
};

// What a block reference passes on to what it draws: its transform and ByBlock traits.
struct Frame
{
    QTransform toDevice; // drawing units of this block to device units
    // Device units per drawing unit, kept beside the transform because dash lengths must be worked
    // out by hand for a pen that the transform does not scale.
    double deviceScale = 1.0;
    QColor byBlock = Qt::black;
    const LayerLook* layer = nullptr; // for entities on layer "0"
    // Nesting level: 0 for model space or the sheet, one more for each reference entered.
    // drawBlock() checks it.
    int depth = 0;
};

// Draws blocks and layouts onto a painter it does not own. One object serves one drawing pass, and
// its layer cache is not refreshed if the layers change meanwhile.
class BareDrawer
{
public:
    // The paper colour only chooses the palette for indexed colours; no background is painted.
    BareDrawer(QPainter& painter, OdDbDatabase* db, const QColor& paper = Qt::white)
        : m_painter(painter), m_db(db), m_palette(odcmAcadPalette(ODRGB(paper.red(), paper.green(), paper.blue())))
    {
        m_font.setFamily(QStringLiteral("DejaVu Sans"));
        m_font.setPixelSize(kFontPixels);
        m_painter.setFont(m_font);
        m_painter.setBrush(Qt::NoBrush);
    }

    void drawBlock(const OdDbObjectId& blockId, const Frame& frame)
    {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
        // The depth limit ends the recursion when a block contains itself, directly or through
        // others: levels 0 to 16 are drawn, level 17 is dropped.
        if (block.isNull() || frame.depth > 16)
            return;
        // Entities are painted in iterator order, so a later one covers an earlier one.
        for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
        {
            OdDbEntityPtr entity = it->entity();
            if (!entity.isNull())
                drawEntity(entity.get(), frame);
        }
    }

    // The paper layout's own entities and, through each floating viewport, the model.
    void drawLayout(const OdDbObjectId& layoutId, const Frame& paper)
    {
        OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject().get());
        if (layout.isNull())
            return;
        // The sheet's own entities come first, so the model seen through a viewport is painted
        // over them.
        drawBlock(layout->getBlockTableRecordId(), paper);
        OdDbObjectIdArray viewports;
        layout->getViewportArray(viewports);
        for (unsigned int i = 0; i < viewports.size(); ++i)
        {
            OdDbViewportPtr vp = OdDbViewport::cast(viewports[i].openObject().get());
            // The sizes are tested as !(x > 0), which also turns away NaN, and a zero view height
            // would divide by zero in the scale below.
            if (vp.isNull() || vp->number() == 1 || !vp->isOn() || !(vp->height() > 0) || !(vp->viewHeight() > 0))
                continue;
            const OdGePoint3d c = vp->centerPoint();
            const QRectF onPaper(c.x - vp->width() / 2, c.y - vp->height() / 2, vp->width(), vp->height());
            // Sheet units per model unit: a viewport 200 high that shows 10000 units of model
            // gives 0.02.
            const double scale = vp->height() / vp->viewHeight();
            const OdGePoint2d view = vp->viewCenter();
            Frame model = paper;
            // QTransform calls take effect in reverse of the order written, and a product applies
            // its left side first. So the view centre moves to the origin, is scaled, moves to the
            // viewport's centre on the sheet, and then goes to the device.
            model.toDevice = QTransform()
                                 .translate(c.x, c.y)
                                 .scale(scale, scale)
                                 .translate(-view.x, -view.y) *
                             paper.toDevice;
            // With 10 device units per sheet unit and a viewport scale of 0.02, one model unit is
            // 0.2 device units.
            model.deviceScale = paper.deviceScale * scale;
            m_painter.save();
            // A clip rectangle is read in the transform of the moment. The one below is already
            // mapped to the device, so the transform must be the identity; the clip then holds
            // while drawBlock() sets other transforms, until restore() lifts it.
            m_painter.resetTransform();
            m_painter.setClipRect(paper.toDevice.mapRect(onPaper));
            drawBlock(m_db->getModelSpaceId(), model);
            m_painter.restore();
        }
    }

private:
    // Returns the cached look of a layer. The reference stays valid while further layers are
    // added, since unordered_map does not move its elements; Frame::layer and the pointers in
    // resolveLook() depend on that.
    const LayerLook& layerLook(const OdDbObjectId& layerId)
    {
        const void* key = layerId.isNull() ? nullptr : static_cast<const void*>(layerId.openObject().get());
        auto found = m_layers.find(key);
        if (found != m_layers.end())
            return found->second;
        LayerLook look;
        // A layer that cannot be found keeps these defaults: black, continuous and shown.
        look.colour = Qt::black;
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(layerId.openObject().get());
        if (!layer.isNull())
        {
            look.colour = colourOf(layer->color(), Qt::black);
            look.shown = !layer->isOff() && !layer->isFrozen() && layer->isPlottable();
            OdDbSymbolTablePtr linetypes = OdDbSymbolTable::cast(m_db->getLinetypeTableId().openObject().get());
            OdDbLinetypeTableRecordPtr linetype =
                linetypes.isNull() ? OdDbLinetypeTableRecordPtr()
                                   : OdDbLinetypeTableRecord::cast(
                                         linetypes->getAt(layer->linetypeName(), OdDb::kForRead).get());
            // A missing linetype, or one without dashes, leaves the list empty, which penFor()
            // takes as a continuous line.
            if (!linetype.isNull())
                for (int i = 0; i < linetype->numDashes(); ++i)
                    look.dashes.push_back(linetype->dashLengthAt(i));
        }
        return m_layers.emplace(key, look).first->second;
    }

    QColor colourOf(const OdCmEntityColor& colour, const QColor& fallback) const
    {
        if (colour.isByColor())
            return QColor(colour.red(), colour.green(), colour.blue());
        if (colour.isByACI())
        {
            // The index is held to 0..255 before it is used on the palette, so an odd value cannot
            // read outside that range.
            const ODCOLORREF rgb = m_palette[std::min(std::max<int>(colour.colorIndex(), 0), 255)];
            return QColor(ODGETRED(rgb), ODGETGREEN(rgb), ODGETBLUE(rgb));
        }
        // Neither a true colour nor an index, so the caller's choice stands.
        return fallback;
    }

    // The entity's layer (layer "0" inside a block takes the reference's) and colour with
    // ByLayer and ByBlock resolved. False when its layer hides it.
    bool resolveLook(const OdDbEntity* entity, const Frame& frame, const LayerLook*& layer, QColor& colour)
    {
        layer = &layerLook(entity->layerId());
        // Replaced before the visibility test and the colour lookup, so an entity on layer "0"
        // inside a block follows the reference's layer in both. At the top level frame.layer is
        // null and layer "0" counts as itself.
        if (frame.layer && entity->layer() == OD_T("0"))
            layer = frame.layer;
        if (!layer->shown)
            return false;
        const OdCmColor c = entity->color();
        // ByBlock takes the colour already resolved for the enclosing reference, so a chain of
        // nested ByBlock references ends at the outermost real colour, or at black when there is
        // no reference.
        colour = c.isByLayer() ? layer->colour : c.isByBlock() ? frame.byBlock : colourOf(c, layer->colour);
        return true;
    }

    // The pen of the entity: its colour, lineweight and linetype with ByLayer and ByBlock
    // resolved. False when its layer hides it.
    bool penFor(const OdDbEntity* entity, const Frame& frame, QColor& colour)
    {
        const LayerLook* layer = nullptr;
        if (!resolveLook(entity, frame, layer, colour))
            return false;
        // Plotted without lineweights: every pen one device pixel wide.
        QPen pen(colour, 1.0);
        // A cosmetic pen keeps its width in device pixels whatever the transform, so lines do not
        // thicken with the drawing's scale.
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        if (!layer->dashes.empty() && pen.widthF() > 0)
        {
            QVector<qreal> pattern;
            // Qt counts dashes in pen widths and reads the entries as dash, gap, dash and so on,
            // so the sign is dropped. A gap of -6 at 2 device units per drawing unit becomes 12; a
            // dot of length 0 is raised to 0.5 so that it still shows.
            for (double d : layer->dashes)
                pattern.push_back(std::max(std::fabs(d) * frame.deviceScale / pen.widthF(), 0.5));
            // Qt wants an even number of entries, dashes paired with gaps, so the last one is
            // doubled: 12, 3, 0.5 becomes 12, 3, 0.5, 0.5.
            if (pattern.size() % 2)
                pattern.push_back(pattern.back());
            pen.setDashPattern(pattern);
        }
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        // Replaces the transform instead of adding to it, which also clears what drawText() or a
        // nested block left behind.
        m_painter.setTransform(frame.toDevice);
        return true;
    }

    // A polyline's vertices and bulges as a path: bulged segments as arcs.
    static void addBulged(QPainterPath& path, const QPointF* points, const double* bulges, int n, bool closed)
    {
        if (n == 0)
            return;
        path.moveTo(points[0]);
        // A closed outline has one more segment, from the last point back to the first, and it
        // uses the last bulge.
        const int segments = closed ? n : n - 1;
        for (int i = 0; i < segments; ++i)
        {
            const QPointF p0 = points[i], p1 = points[(i + 1) % n];
            const double bulge = bulges[i];
            // A nearly zero bulge is a straight segment; the arc formulas below divide by it.
            if (std::fabs(bulge) < 1e-9)
            {
                path.lineTo(p1);
                continue;
            }
            // The centre lies left of the chord by L (1 - b^2) / 4b, a signed distance.
            const double sweep = 4.0 * std::atan(bulge);
            const QPointF chord = p1 - p0;
            const double length = std::hypot(chord.x(), chord.y());
            // Coinciding points have no chord direction, and the unit vector below would divide by
            // zero.
            if (length <= 0)
                continue;
            // Example: from (0,0) to (2,0) with bulge 0.4142 the sweep is 90 degrees, the radius 2
            // * 1.1716 / 1.6569 = 1.414, and the centre lies 1 to the left, at (1,1). The radius
            // uses the bulge's magnitude, but the centre offset keeps its sign, so a negative
            // bulge puts the centre on the right and turns clockwise.
            const double radius = length * (1 + bulge * bulge) / (4 * std::fabs(bulge));
            const QPointF left(-chord.y() / length, chord.x() / length);
            const QPointF centre = (p0 + p1) / 2.0 + left * (length * (1 - bulge * bulge) / (4 * bulge));
            const double start = std::atan2(p0.y() - centre.y(), p0.x() - centre.x());
            // Qt's angles run clockwise on a y-up page: negate them.
            path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -start * kDegrees,
                       -sweep * kDegrees);
        }
        // The last segment already ends at the first point; closing makes the pen draw a join
        // there instead of two line ends.
        if (closed)
            path.closeSubpath();
    }

    // The elliptical arc centre + u cos t + v sin t for t from start over sweep.
    static void addEllipticalArc(QPainterPath& path, const QPointF& centre, const QPointF& u, const QPointF& v,
                                 double start, double sweep)
    {
        // The arc is built on the unit circle and then mapped by the matrix with rows u, v and
        // centre, which takes (cos t, sin t) to centre + u cos t + v sin t. The angles are negated
        // because Qt puts angle a at (cos a, -sin a).
        QPainterPath unit;
        unit.arcMoveTo(QRectF(-1, -1, 2, 2), -start * kDegrees);
        unit.arcTo(QRectF(-1, -1, 2, 2), -start * kDegrees, -sweep * kDegrees);
        path.addPath(QTransform(u.x(), u.y(), v.x(), v.y(), centre.x(), centre.y()).map(unit));
    }

    // A clamped, non-rational spline as cubic Bézier pieces (knot insertion); the control
    // polygon for anything else.
    static void addSpline(QPainterPath& path, const OdDbSpline* spline)
    {
        const OdGePoint3dArray& cps = spline->controlPoints();
        const OdGeDoubleArray& knots = spline->knots();
        const int n = static_cast<int>(cps.size());
        const int p = spline->degree();
        if (n < 2)
            return;
        // Knot insertion below assumes a cubic with n + 4 knots (count plus degree plus one);
        // anything else would index the arrays wrongly.
        if (p != 3 || spline->isRational() || static_cast<int>(knots.size()) != n + 4)
        {
            path.moveTo(cps[0].x, cps[0].y);
            for (int i = 1; i < n; ++i)
                path.lineTo(cps[i].x, cps[i].y);
            return;
        }
        std::vector<double> u(knots.begin(), knots.end());
        std::vector<QPointF> q;
        for (int i = 0; i < n; ++i)
            q.emplace_back(cps[i].x, cps[i].y);
        // Every interior knot raised to multiplicity 3 (Boehm's insertion): the control
        // points are then those of the Bézier pieces.
        for (size_t j = 4; j < q.size();)
        {
            // The walk starts at index 4, past the four equal start knots. j stays put after an
            // insertion, so the same knot is met again until it occurs three times. With knots 0 0
            // 0 0 1 2 2 2 2 the value 1 is inserted twice and 5 points become 7, which is two
            // cubic pieces.
            const double t = u[j];
            size_t last = j;
            while (last + 1 < u.size() && u[last + 1] == t)
                ++last;
            const size_t multiplicity = last - j + 1;
            // u[q.size()] is where the end knots begin, and q grows with every insertion, so it
            // has to be read afresh each time.
            if (t >= u[q.size()] || multiplicity >= 3)
            {
                j = last + 1;
                continue;
            }
            std::vector<QPointF> next(q.size() + 1);
            for (size_t i = 0; i < next.size(); ++i)
            {
                // Points up to last - 3 lie before the reach of the new knot and stay; the next
                // few are blended, and the rest move up one place.
                if (i + 3 <= last)
                    next[i] = q[i];
                else if (i + multiplicity <= last)
                {
                    // The divisor is positive: here u[i] lies before the run of t, and u[i + 3]
                    // lies after it.
                    const double a = (t - u[i]) / (u[i + 3] - u[i]);
                    next[i] = q[i - 1] * (1 - a) + q[i] * a;
                }
                else
                    next[i] = q[i - 1];
            }
            q.swap(next);
            u.insert(u.begin() + static_cast<long>(last + 1), t);
        }
        path.moveTo(q[0]);
        // Pieces share their end points, so each one takes three more: 7 points give pieces
        // starting at i = 1 and i = 4.
        for (size_t i = 1; i + 2 < q.size(); i += 3)
            path.cubicTo(q[i], q[i + 1], q[i + 2]);
    }

    // Draws one line of text with the left end of its baseline at the given point. It replaces the
    // painter's transform and pen, so each call stands by itself and does not need those of the
    // line before.
    void drawText(const QString& text, const OdGePoint3d& at, double rotation, double height,
                  double widthFactor, const Frame& frame, const QColor& colour)
    {
        if (text.isEmpty() || !(height > 0))
            return;
        // A capital is 0.73 * 100 = 73 font units high, so a text height of 2.5 gives a scale of
        // about 0.0342.
        const double s = height / (kCapHeight * kFontPixels);
        // The scale is negative in y because the frame's y axis points up while glyphs are laid
        // out with y down; without it the text would be upside down. A width factor that is not
        // positive counts as 1.
        m_painter.setTransform(QTransform()
                                   .translate(at.x, at.y)
                                   .rotateRadians(rotation)
                                   .scale(s * (widthFactor > 0 ? widthFactor : 1.0), -s) *
                               frame.toDevice);
        m_painter.setPen(colour);
        m_painter.drawText(QPointF(0, 0), text);
    }

    void drawEntity(const OdDbEntity* entity, const Frame& frame)
    {
        if (entity->visibility() == OdDb::kInvisible)
            return;
        QColor colour;
        const OdDb::EntityKind kind = entity->entityKind();
        // References and dimensions have no strokes of their own; they need only a frame, which
        // referenceFrame() makes, so no pen is set for them. For the other kinds this call also
        // fills colour, which text, solids and hatches use.
        if (kind != OdDb::kEntityBlockReference && kind != OdDb::kEntityDimension && !penFor(entity, frame, colour))
            return;
        switch (kind)
        {
        case OdDb::kEntityLine:
        {
            const OdDbLine* e = static_cast<const OdDbLine*>(entity);
            m_painter.drawLine(QPointF(e->startPoint().x, e->startPoint().y),
                               QPointF(e->endPoint().x, e->endPoint().y));
            break;
        }
        case OdDb::kEntityCircle:
        {
            const OdDbCircle* e = static_cast<const OdDbCircle*>(entity);
            m_painter.drawEllipse(QPointF(e->center().x, e->center().y), e->radius(), e->radius());
            break;
        }
        case OdDb::kEntityArc:
        {
            const OdDbArc* e = static_cast<const OdDbArc*>(entity);
            // Arcs run counterclockwise, so a negative difference wraps round: from 270 to 90
            // degrees is -180, and one turn more makes 180. Equal angles give a full circle.
            double sweep = e->endAngle() - e->startAngle();
            while (sweep <= 0)
                sweep += 2 * kPi;
            QPainterPath path;
            const double r = e->radius();
            addEllipticalArc(path, QPointF(e->center().x, e->center().y), QPointF(r, 0), QPointF(0, r),
                             e->startAngle(), sweep);
            m_painter.drawPath(path);
            break;
        }
        case OdDb::kEntityEllipse:
        {
            const OdDbEllipse* e = static_cast<const OdDbEllipse*>(entity);
            // The two axes serve as u and v of addEllipticalArc(), so the parameters are not true
            // angles unless the axes are equally long.
            const OdGeVector3d u = e->majorAxis(), v = e->minorAxis();
            double sweep = e->endParam() - e->startParam();
            while (sweep <= 0)
                sweep += 2 * kPi;
            QPainterPath path;
            addEllipticalArc(path, QPointF(e->center().x, e->center().y), QPointF(u.x, u.y), QPointF(v.x, v.y),
                             e->startParam(), std::min(sweep, 2 * kPi));
            m_painter.drawPath(path);
            break;
        }
        case OdDb::kEntityPolyline:
        {
            const OdDbPolyline* e = static_cast<const OdDbPolyline*>(entity);
            const OdDbPolylineVertex* v = e->vertices();
            const int n = static_cast<int>(e->numVerts());
            // The two buffers are shared with drawHatch() and emptied before each use; the path is
            // complete before they are filled again.
            m_points.clear();
            m_bulges.clear();
            for (int i = 0; i < n; ++i)
            {
                m_points.emplace_back(v[i].point.x, v[i].point.y);
                m_bulges.push_back(v[i].bulge);
            }
            QPainterPath path;
            addBulged(path, m_points.data(), m_bulges.data(), n, e->isClosed());
            // A polyline width is in drawing units, so the pen stops being cosmetic and scales
            // with the transform. Flat caps end the band exactly at its last vertex.
            if (e->getConstantWidth() > 0)
            {
                QPen pen = m_painter.pen();
                pen.setCosmetic(false);
                pen.setWidthF(e->getConstantWidth());
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::MiterJoin);
                m_painter.setPen(pen);
            }
            m_painter.drawPath(path);
            break;
        }
        case OdDb::kEntitySpline:
        {
            QPainterPath path;
            addSpline(path, static_cast<const OdDbSpline*>(entity));
            m_painter.drawPath(path);
            break;
        }
        case OdDb::kEntityText:
        case OdDb::kEntityAttribute:
        {
            const OdDbText* e = static_cast<const OdDbText*>(entity);
            const OdString raw = e->textString();
            QString text = QString::fromWCharArray(raw.c_str());
            // Text codes become the characters they stand for, the diameter sign and the degree
            // sign, in either letter case.
            text.replace(QStringLiteral("%%c"), QString(QChar(0x2300)), Qt::CaseInsensitive);
            text.replace(QStringLiteral("%%d"), QString(QChar(0xb0)), Qt::CaseInsensitive);
            drawText(text, e->isDefaultAlignment() ? e->position() : e->alignmentPoint(), e->rotation(),
                     e->height(), e->widthFactor(), frame, colour);
            break;
        }
        case OdDb::kEntityMText:
        {
            const OdDbMText* e = static_cast<const OdDbMText*>(entity);
            const OdString plain = e->text();
            const QStringList lines = QString::fromWCharArray(plain.c_str()).split(QLatin1Char('\n'));
            const double h = e->textHeight();
            const double angle = e->rotation();
            const OdGePoint3d at = e->location();
            for (int i = 0; i < lines.size(); ++i)
            {
                // The first baseline lies one text height below the location, and each further one
                // 1.667 heights times the spacing factor lower. With height 3 and factor 1 the
                // distances are 3, 8.001 and 13.002.
                const double down = h + i * h * 1.667 * e->lineSpacingFactor();
                // Down is measured in the text's own direction: (sin, -cos) of its angle, which is
                // (0, -1) for unrotated text.
                const OdGePoint3d line(at.x + down * std::sin(angle), at.y - down * std::cos(angle), 0);
                drawText(lines[i], line, angle, h, 1.0, frame, colour);
            }
            break;
        }
        case OdDb::kEntitySolid:
        case OdDb::kEntityTrace:
        {
            const OdDbFilledQuad* e = static_cast<const OdDbFilledQuad*>(entity);
            OdGePoint3d p[4];
            for (int i = 0; i < 4; ++i)
                e->getPointAt(i, p[i]);
            // The corners are stored crosswise, so the outline takes them as 0, 1, 3, 2. For
            // (0,0), (1,0), (0,1), (1,1) this walks round the square, while the stored order would
            // cross itself like a bow tie.
            const QPointF outline[4] = {QPointF(p[0].x, p[0].y), QPointF(p[1].x, p[1].y), QPointF(p[3].x, p[3].y),
                                        QPointF(p[2].x, p[2].y)};
            m_painter.setBrush(colour);
            m_painter.setPen(Qt::NoPen);
            m_painter.drawPolygon(outline, 4);
            break;
        }
        case OdDb::kEntityPoint:
        {
            const OdDbPoint* e = static_cast<const OdDbPoint*>(entity);
            m_painter.drawPoint(QPointF(e->position().x, e->position().y));
            break;
        }
        case OdDb::kEntityHatch:
            drawHatch(static_cast<const OdDbHatch*>(entity), colour);
            break;
        case OdDb::kEntityBlockReference:
        {
            const OdDbBlockReference* e = static_cast<const OdDbBlockReference*>(entity);
            Frame inner;
            if (!referenceFrame(entity, frame, inner))
                return;
            OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(e->blockTableRecord().openObject().get());
            if (block.isNull())
                return;
            const OdGePoint3d base = block->origin();
            const OdGeScale3d s = e->scaleFactors();
            // Read from the bottom up: the block's base point goes to the origin, then scaling,
            // rotation, and the move to the insertion point.
            const QTransform toOuter = QTransform()
                                           .translate(e->position().x, e->position().y)
                                           .rotateRadians(e->rotation())
                                           .scale(s.sx, s.sy)
                                           .translate(-base.x, -base.y);
            inner.toDevice = toOuter * frame.toDevice;
            // One number has to stand for both axes, so it is the geometric mean: scales of 4 and
            // 1 give 2. The magnitude is taken because mirrored references have negative factors.
            inner.deviceScale = frame.deviceScale * std::sqrt(std::fabs(s.sx * s.sy));
            drawBlock(e->blockTableRecord(), inner);
            // Attributes belong to the reference and not to its block, so they are drawn with the
            // outer frame, after the block's contents.
            for (OdDbObjectIteratorPtr it = e->attributeIterator(); !it->done(); it->step())
            {
                OdDbEntityPtr attribute = it->entity();
                if (!attribute.isNull() && !OdDbAttribute::cast(attribute.get())->isInvisible())
                    drawEntity(attribute.get(), frame);
            }
            break;
        }
        case OdDb::kEntityDimension:
        {
            const OdDbDimension* e = static_cast<const OdDbDimension*>(entity);
            Frame inner;
            // A dimension is drawn from its ready-made block and nothing is computed from its
            // measurements, so without a block nothing appears.
            if (e->dimBlockId().isNull() || !referenceFrame(entity, frame, inner))
                return;
            const OdGePoint3d at = e->dimBlockPosition();
            // Only a move is added, so the deviceScale that referenceFrame() copied still holds.
            inner.toDevice = QTransform().translate(at.x, at.y) * frame.toDevice;
            drawBlock(e->dimBlockId(), inner);
            break;
        }
        case OdDb::kEntityViewport:
        {
            const OdDbViewport* e = static_cast<const OdDbViewport*>(entity);
            // Only the viewport's border is drawn here; drawLayout() draws what is seen through
            // it.
            if (e->number() == 1 || !e->isOn())
                break;
            const OdGePoint3d c = e->centerPoint();
            m_painter.drawRect(QRectF(c.x - e->width() / 2, c.y - e->height() / 2, e->width(), e->height()));
            break;
        }
        default:
            break;
        }
    }

    // The frame of what a block reference or dimension draws: its colour and layer for
    // ByBlock and layer "0". False when its layer hides it.
    bool referenceFrame(const OdDbEntity* entity, const Frame& frame, Frame& inner)
    {
        const LayerLook* layer = nullptr;
        QColor colour;
        if (!resolveLook(entity, frame, layer, colour))
            return false;
        // toDevice and deviceScale are still the outer ones after this copy; the caller replaces
        // whatever its insertion changes.
        inner = frame;
        inner.byBlock = colour;
        inner.layer = layer;
        ++inner.depth;
        return true;
    }

    void drawHatch(const OdDbHatch* hatch, const QColor& colour)
    {
        QPainterPath area;
        // With the odd-even rule a loop inside another becomes a hole, whichever way either of
        // them runs.
        area.setFillRule(Qt::OddEvenFill);
        OdGePoint2dArray vertices;
        OdGeDoubleArray bulges;
        for (int i = 0; i < hatch->numLoops(); ++i)
        {
            hatch->getLoopAt(i, vertices, bulges);
            m_points.clear();
            m_bulges.clear();
            for (unsigned int k = 0; k < vertices.size(); ++k)
            {
                m_points.emplace_back(vertices[k].x, vertices[k].y);
                // A loop may come with fewer bulges than vertices; the missing ones count as
                // straight segments.
                m_bulges.push_back(k < bulges.size() ? bulges[k] : 0.0);
            }
            addBulged(area, m_points.data(), m_bulges.data(), static_cast<int>(m_points.size()), true);
        }
        if (hatch->isSolidFill())
        {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(colour);
            m_painter.drawPath(area);
            return;
        }
        // Each family of pattern lines across the area's bounds, clipped to the area.
        const QRectF bounds = area.boundingRect();
        m_painter.save();
        // Intersecting keeps a viewport's clip in force; replacing it would let the pattern spill
        // over the viewport's edge.
        m_painter.setClipPath(area, Qt::IntersectClip);
        QPainterPath lines;
        for (int i = 0; i < hatch->numPatternDefinitions(); ++i)
        {
            double angle, baseX, baseY, offsetX, offsetY;
            OdGeDoubleArray dashes;
            hatch->getPatternDefinitionAt(i, angle, baseX, baseY, offsetX, offsetY, dashes);
            const QPointF along(std::cos(angle), std::sin(angle)), across(-along.y(), along.x());
            // The distance from one line to the next, measured at right angles to the lines: at
            // angle 0 an offset of (1, 3) gives 3. It may be negative.
            const double step = offsetX * across.x() + offsetY * across.y();
            const double shift = offsetX * along.x() + offsetY * along.y();
            // Without a distance between them the lines would all coincide, and the division below
            // would fail.
            if (std::fabs(step) < 1e-9)
                continue;
            const QPointF corners[4] = {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(),
                                        bounds.bottomRight()};
            double lo = 1e300, hi = -1e300, first = 1e300, last = -1e300;
            for (const QPointF& c : corners)
            {
                const QPointF d = c - QPointF(baseX, baseY);
                const double a = (d.x() * across.x() + d.y() * across.y()) / step;
                const double b = d.x() * along.x() + d.y() * along.y();
                lo = std::min(lo, a);
                hi = std::max(hi, a);
                first = std::min(first, b);
                last = std::max(last, b);
            }
            double period = 0;
            for (double d : dashes)
                period += std::fabs(d);
            for (long k = static_cast<long>(std::floor(lo)); k <= static_cast<long>(std::ceil(hi)); ++k)
            {
                const QPointF origin = QPointF(baseX, baseY) + across * (k * step) + along * (k * shift);
                if (dashes.isEmpty() || period <= 0)
                {
                    lines.moveTo(origin + along * (first - 1));
                    lines.lineTo(origin + along * (last + 1));
                    continue;
                }
                // Dashes from a whole period before the bounds to past them.
                double t = std::floor((first - k * shift) / period) * period + k * shift - period;
                while (t < last + period)
                    for (double d : dashes)
                    {
                        // Positive entries are drawn and negative ones are gaps: 6, -3 draws 6
                        // units and skips 3. A zero entry is a dot and gets a length of 0.001, so
                        // that there is something to stroke.
                        if (d >= 0)
                        {
                            lines.moveTo(origin + along * t);
                            lines.lineTo(origin + along * (t + std::max(d, 1e-3)));
                        }
                        t += std::fabs(d);
                    }
            }
        }
        // The lines of all families are gathered in one path and stroked once, while the clip is
        // still set.
        m_painter.drawPath(lines);
        m_painter.restore();
    }

    QPainter& m_painter;
    OdDbDatabase* m_db;
    const ODCOLORREF* m_palette;
    QFont m_font;
    std::unordered_map<const void*, LayerLook> m_layers;
    std::vector<QPointF> m_points;
    std::vector<double> m_bulges;
};
} // namespace

void drawModelBare(QPainter& painter, OdDbDatabase* db, const QRectF& modelWindow, const QRectF& page,
                   const QColor& paper)
{
    // The smaller ratio lets the whole window fit: 400 by 200 units on a page of 800 by 600 gives
    // 2 and not 3. The window must have a width and height other than zero.
    const double scale = std::min(page.width() / modelWindow.width(), page.height() / modelWindow.height());
    Frame frame;
    // y up: the model's window centred on the page.
    frame.toDevice = QTransform()
                         .translate(page.center().x(), page.center().y())
                         .scale(scale, -scale)
                         .translate(-modelWindow.center().x(), -modelWindow.center().y());
    frame.deviceScale = scale;
    // The painter is not restored at the end, so a caller that goes on drawing finds the last pen,
    // brush, font and transform still set.
    BareDrawer(painter, db, paper).drawBlock(db->getModelSpaceId(), frame);
}

void drawLayoutBare(QPainter& painter, OdDbDatabase* db, const OdDbObjectId& layoutId, const QRectF& page,
                    double paperWidthMm, double paperHeightMm)
{
    // The layout's units are taken as millimetres, so this is device units per millimetre: a sheet
    // of 420 by 297 on a page of 4200 by 2970 gives 10.
    const double scale = std::min(page.width() / paperWidthMm, page.height() / paperHeightMm);
    Frame frame;
    // The sheet's origin is its lower left corner with y up, so it is placed one sheet height
    // below the top of the page. The sheet therefore sits at the page's top left and is not
    // centred, unlike the model window.
    frame.toDevice =
        QTransform().translate(page.left(), page.top() + paperHeightMm * scale).scale(scale, -scale);
    frame.deviceScale = scale;
    BareDrawer(painter, db).drawLayout(layoutId, frame);
}
} // namespace KvBench
