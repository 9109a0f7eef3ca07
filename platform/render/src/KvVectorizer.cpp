#include "KvVectorizer.h"

#include "KvConvexHull.h"
#include "KvExtentsContext.h"
#include "KvFitPointSpline.h"
#include "KvHatchPatternFiller.h"
#include "KvMTextLayout.h"
#include "KvPointTransform.h"
#include "KvProgressorUtils.h"
#include "KvRenderTestSupport.h"
#include "KvUtils.h"

#include <QString>

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbDimension.h"
#include "DbObjectIterator.h"
#include "DbPlanarEntities.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DbViewport.h"
#include "EdCancel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace
{
const double kPi = 3.14159265358979323846;
const double kTwoPi = 2 * kPi;
// Block references nested deeper than this are taken for a loop and not followed.
const int kMaxDepth = 32;
// The block references (array cells counted one by one) drawn through for one drawable:
// far more than drawings hold, where nested blocks inserted many times each (or an
// array of a million by a million cells) would take hours. Past it references are left
// out, counted and logged.
const unsigned long kMaxReferences = 1ul << 22;
std::atomic<unsigned long> g_referenceBudget{kMaxReferences};
// The progressor is asked once per this many entities (the flag at every entity).
const unsigned long kProgressorPollMask = 0xFF;

OdGeMatrix3d ocsToWorld(const OdGeVector3d& normal)
{
    return OdGeMatrix3d::planeToWorld(normal);
}

// The arc of a polyline segment with a bulge (the tangent of a quarter of its angle, positive
// counter-clockwise) in the segment's plane: centre, radius, start angle and signed sweep.
// False for a segment of no length.
bool bulgeArc(const OdGePoint3d& p0, const OdGePoint3d& p1, double bulge, OdGePoint3d& center, double& radius,
              double& start, double& sweep)
{
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    if (chord <= 0.0)
        return false;
    sweep = 4.0 * std::atan(bulge);
    radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
    // The centre lies off the chord's midpoint, to the left for a positive bulge.
    const double h = (chord / 2.0) / std::tan(sweep / 2.0);
    const OdGePoint3d mid((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, p0.z);
    center = OdGePoint3d(mid.x - dy / chord * h, mid.y + dx / chord * h, p0.z);
    start = std::atan2(p0.y - center.y, p0.x - center.x);
    return true;
}

// How far beyond its chord's ends the arc of a bulged segment may reach: c max(1, |b|) for
// a chord c and bulge b (its sagitta is |b| c / 2; beyond a half circle the diameter of its
// circle stays below |b| c).
double bulgeReach(const OdGePoint2d& p0, const OdGePoint2d& p1, double bulge)
{
    return (p1 - p0).length() * std::max(1.0, std::fabs(bulge));
}

bool exactIdentity(const OdGeMatrix3d& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.entry[r][c] != (r == c ? 1.0 : 0.0))
                return false;
    return true;
}

bool withoutPerspective(const OdGeMatrix3d& m)
{
    return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 && m.entry[3][3] == 1.0;
}

bool isZ(const OdGeVector3d& n)
{
    return std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z > 0;
}

OdDb::LineWeight standardWeight(OdDb::LineWeight w)
{
    return w < 0 ? OdDb::kLnWt025 : w;
}

// The drawing's control codes of single-line text: %%d degree, %%p plus-minus, %%c
// diameter, %%% percent; %%u and %%o (underline, overline) switch nothing here.
// The text frame (baseline from the origin along x, one unit the text height) to model
// coordinates.
OdGeMatrix3d textToModel(const OdGePoint3d& origin, const OdGeVector3d& normal, double rotation, double height,
                         double widthFactor, double oblique, bool mirrorX, bool mirrorY)
{
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double a = height * widthFactor, b = height * std::tan(oblique);
    if (!mirrorX && !mirrorY && isZ(normal) && std::isfinite(c + s + a + b + height) &&
        std::isfinite(origin.x + origin.y + origin.z))
    {
        // Text in the world's plane, unmirrored, of finite numbers: the product of the
        // translation, the rotation about z and the shape below, written out. Every entry that
        // is not zero is formed by the same operations in the same order as the full product
        // forms it.
        OdGeMatrix3d m;
        m.entry[0][0] = c * a;
        m.entry[0][1] = c * b + (0.0 - s) * height;
        m.entry[1][0] = (0.0 + s) * a;
        m.entry[1][1] = (0.0 + s) * b + c * height;
        m.entry[2][2] = 1.0 - c + c;
        m.entry[0][3] = origin.x;
        m.entry[1][3] = origin.y;
        m.entry[2][3] = origin.z;
        return m;
    }
    const OdGeMatrix3d ocs = ocsToWorld(normal);
    OdGeMatrix3d shape;
    shape.entry[0][0] = height * widthFactor;
    shape.entry[0][1] = height * std::tan(oblique);
    shape.entry[1][1] = height;
    if (mirrorX)
        shape = OdGeMatrix3d::scaling(OdGeVector3d(-1, 1, 1)) * shape;
    if (mirrorY)
        shape = OdGeMatrix3d::scaling(OdGeVector3d(1, -1, 1)) * shape;
    OdGeMatrix3d toModel = OdGeMatrix3d::translation(origin.asVector());
    if (!isZ(normal))
    {
        OdGeMatrix3d rot = ocs;
        toModel = toModel * rot;
    }
    return toModel * OdGeMatrix3d::rotation(rotation, OdGeVector3d::kZAxis) * shape;
}

// Whether single-line text switches a line under or over it on (%%u, %%o).
bool hasLineCodes(const OdString& raw)
{
    const std::wstring in = raw.c_str();
    return in.find(L"%%u") != std::wstring::npos || in.find(L"%%U") != std::wstring::npos ||
           in.find(L"%%o") != std::wstring::npos || in.find(L"%%O") != std::wstring::npos;
}

OdString withControlCodes(const OdString& text)
{
    if (!std::wcsstr(text.c_str(), L"%%"))
        return text;
    const std::wstring in = text.c_str();
    std::wstring out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != L'%' || i + 2 >= in.size() || in[i + 1] != L'%')
        {
            out += in[i];
            continue;
        }
        const wchar_t code = in[i + 2];
        switch (code)
        {
        case L'd':
        case L'D':
            out += wchar_t(0xB0);
            break;
        case L'p':
        case L'P':
            out += wchar_t(0xB1);
            break;
        case L'c':
        case L'C':
            out += wchar_t(0x2205);
            break;
        case L'%':
            out += L'%';
            break;
        case L'u':
        case L'U':
        case L'o':
        case L'O':
            break;
        default:
            out += in.substr(i, 3);
            break;
        }
        i += 2;
    }
    return OdString(out);
}
} // namespace

void KvRenderTest::setReferenceBudget(unsigned long references)
{
    g_referenceBudget = references ? references : kMaxReferences;
}

CKvVectorizer::CKvVectorizer(CKvGsMetafileContext& context, const OdGeMatrix3d& worldToOutput,
                             bool plotGeneration)
    : m_context(context), m_worldToOutput(worldToOutput), m_plotGeneration(plotGeneration),
      m_referenceBudget(g_referenceBudget.load())
{
}

void CKvVectorizer::SetAbort(volatile bool* abortFlag, KvProgressorUtils::Progressor* progressor)
{
    m_abort = abortFlag;
    m_progressor = progressor;
}

void CKvVectorizer::pollAbort()
{
    // The flag is set by another thread (a user's cancel, a preview's stop flag): it is read
    // as an atomic, so that a writer's atomic store and this read need no lock.
    if ((m_abort && __atomic_load_n(m_abort, __ATOMIC_RELAXED)) || m_context.CheckRegenAbort())
        throw OdEdCancel();
    if (m_progressor && (m_entities & kProgressorPollMask) == 0 && m_progressor->isCancelled())
        throw OdEdCancel();
}

void CKvVectorizer::Draw(const OdGiDrawable* drawable)
{
    if (!drawable)
        return;
    Frame root;
    root.toOutput = m_worldToOutput;
    root.scale = m_worldToOutput.scale();
    root.byBlockColor.setColorIndex(7);
    const unsigned long skippedBefore = m_referencesSkipped;
    if (const OdDbBlockTableRecord* block = dynamic_cast<const OdDbBlockTableRecord*>(drawable))
        drawBlock(block, root);
    else if (const OdDbEntity* entity = dynamic_cast<const OdDbEntity*>(drawable))
        drawEntity(entity, root);
    if (m_referencesSkipped > skippedBefore)
        CKvUtils::KvLogger(CKvString(L"CKvVectorizer::Draw"), CKvString(L"limit"),
                           CKvString(QString::fromLatin1("%1 block references not drawn: a block inserted "
                                                         "into itself, or more than %2 references")
                                         .arg(m_referencesSkipped - skippedBefore)
                                         .arg(m_referenceBudget)));
}

const CKvVectorizer::LayerInfo& CKvVectorizer::layerOf(const OdDbObjectId& layerId)
{
    const void* key = layerId.stub();
    if (key == m_lastLayerKey && m_lastLayer)
        return *m_lastLayer;
    auto it = m_layers.find(key);
    if (it == m_layers.end())
    {
        LayerInfo info;
        info.color.setColorIndex(7);
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(layerId.openObject());
        if (!layer.isNull())
        {
            info.visible =
                !layer->isOff() && !layer->isFrozen() && (!m_plotGeneration || layer->isPlottable());
            info.frozen = layer->isFrozen() || (m_plotGeneration && !layer->isPlottable());
            info.color = layer->color();
            if (!info.color.isByACI() && !info.color.isByColor())
                info.color.setColorIndex(7);
            info.lineWeight = layer->lineWeight();
            info.isLayerZero = layer->getName() == OD_T("0");
            info.pattern = patternOf(layer->database(), layer->linetypeName());
            if (m_context.IsLayerFrozenInView(layerId))
                info.visible = false, info.frozen = true;
        }
        it = m_layers.emplace(key, info).first;
    }
    m_lastLayerKey = key;
    m_lastLayer = &it->second;
    return it->second;
}

const CKvVectorizer::StyleInfo& CKvVectorizer::styleOf(const OdDbEntity* entity, const OdString& styleName)
{
    // Text comes in runs of one style: the last one is found again without a key made.
    if (m_lastStyle && m_lastStyleName == styleName.c_str())
        return *m_lastStyle;
    const std::wstring key = styleName.c_str();
    auto it = m_styles.find(key);
    if (it == m_styles.end())
        it = m_styles.emplace(key, readStyle(entity, styleName)).first;
    m_lastStyleName = key;
    m_lastStyle = &it->second;
    return it->second;
}

CKvVectorizer::StyleInfo CKvVectorizer::readStyle(const OdDbEntity* entity, const OdString& styleName)
{
    StyleInfo info;
    OdDbDatabase* db = entity->database();
    OdDbSymbolTablePtr table =
        db ? OdDbSymbolTable::cast(db->getTextStyleTableId().openObject()) : OdDbSymbolTablePtr();
    OdDbTextStyleTableRecordPtr style;
    if (!table.isNull())
        style = OdDbTextStyleTableRecord::cast(
            table->getAt(styleName.isEmpty() ? OdString(OD_T("Standard")) : styleName, OdDb::kForRead));
    if (style.isNull() && db)
        style = OdDbTextStyleTableRecord::cast(db->getTextStyleStandardId().openObject());
    if (!style.isNull())
    {
        info.fixedHeight = style->textSize();
        info.fontFile = style->fileName();
        // Outline fonts come as TrueType or OpenType files; anything else is a line font.
        const std::wstring file = info.fontFile.c_str();
        const size_t dot = file.rfind(L'.');
        std::wstring ext = dot == std::wstring::npos ? std::wstring() : file.substr(dot + 1);
        for (wchar_t& c : ext)
            c = wchar_t(std::towlower(c));
        info.lineFont = !(ext == L"ttf" || ext == L"otf" || ext == L"ttc");
    }
    return info;
}

const CKvVectorizer::Pattern* CKvVectorizer::patternOf(OdDbDatabase* db, const OdString& linetypeName)
{
    if (!db || linetypeName.isEmpty() || linetypeName.iCompare(OD_T("Continuous")) == 0)
        return nullptr;
    const std::wstring key = linetypeName.c_str();
    auto it = m_patterns.find(key);
    if (it != m_patterns.end())
        return it->second.get();
    std::unique_ptr<Pattern> pattern;
    OdDbSymbolTablePtr table = OdDbSymbolTable::cast(db->getLinetypeTableId().openObject());
    OdDbLinetypeTableRecordPtr linetype;
    if (!table.isNull())
        linetype = OdDbLinetypeTableRecord::cast(table->getAt(linetypeName, OdDb::kForRead));
    if (!linetype.isNull() && linetype->numDashes() > 0)
    {
        pattern.reset(new Pattern);
        for (int i = 0; i < linetype->numDashes(); ++i)
        {
            pattern->dashes.push_back(linetype->dashLengthAt(i));
            pattern->length += std::fabs(linetype->dashLengthAt(i));
        }
        // A pattern without length, or without a gap, draws as a continuous line.
        const bool gaps =
            std::any_of(pattern->dashes.begin(), pattern->dashes.end(), [](double d) { return d < 0; });
        if (!(pattern->length > 0) || !gaps)
            pattern.reset();
    }
    const Pattern* result = pattern.get();
    m_patterns.emplace(key, std::move(pattern));
    return result;
}

const CKvVectorizer::Pattern* CKvVectorizer::resolvePattern(const OdDbEntity* entity, const Frame& frame,
                                                            const LayerInfo* layer)
{
    const OdString& name = entity->linetype();
    OdDbDatabase* db = entity->database();
    if (&name != m_lastLinetypeName || db != m_lastLinetypeDatabase)
    {
        if (name.iCompare(OD_T("ByLayer")) == 0)
            m_lastLinetypeUse = LinetypeUse::ByLayer;
        else if (name.iCompare(OD_T("ByBlock")) == 0)
            m_lastLinetypeUse = LinetypeUse::ByBlock;
        else if (!db)
            return nullptr; // not kept: an entity of a database may give the same name
        else
        {
            m_lastLinetypeUse = LinetypeUse::Named;
            m_lastLinetypePattern = patternOf(db, name);
        }
        m_lastLinetypeName = &name;
        m_lastLinetypeDatabase = db;
    }
    switch (m_lastLinetypeUse)
    {
    case LinetypeUse::ByLayer:
        return layer->pattern;
    case LinetypeUse::ByBlock:
        return frame.byBlockPattern;
    case LinetypeUse::Named:
        break;
    }
    return db ? m_lastLinetypePattern : nullptr;
}

bool CKvVectorizer::resolveTraits(const OdDbEntity* entity, const Frame& frame, CKvDrawTraits& traits,
                                  const LayerInfo*& effectiveLayer)
{
    const LayerInfo* layer = &layerOf(entity->layerId());
    if (layer->isLayerZero && frame.layer)
        layer = frame.layer;
    effectiveLayer = layer;
    const OdCmColor c = entity->color();
    if (c.isByLayer())
        traits.color = layer->color;
    else if (c.isByBlock())
        traits.color = frame.byBlockColor;
    else if (c.isByACI() || c.isByColor())
        traits.color = c;
    else
        traits.color.setColorIndex(7);
    const OdDb::LineWeight w = entity->lineWeight();
    if (w == OdDb::kLnWtByLayer)
        traits.lineWeight = standardWeight(layer->lineWeight);
    else if (w == OdDb::kLnWtByBlock)
        traits.lineWeight = frame.byBlockLineWeight;
    else
        traits.lineWeight = standardWeight(w);
    return !layer->frozen;
}

void CKvVectorizer::drawBlock(const OdDbBlockTableRecord* block, const Frame& frame)
{
    // The bounds pass draws what most often lies inside the box of the rest last, when
    // the box can tell so before the work is done.
    const bool defer = m_bounds && frame.depth == 0 && !m_bounds->IsCollecting();
    std::vector<OdDbEntityPtr> later;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
        OdDbEntityPtr entity = it->entity();
        if (entity.isNull())
            continue;
        if (defer && deferred(entity.get()))
            later.push_back(entity);
        else
            drawEntity(entity.get(), frame);
    }
    for (const OdDbEntityPtr& entity : later)
        if (!boundsCover(entity.get(), frame))
            drawEntity(entity.get(), frame);
}

bool CKvVectorizer::boundsCover(const OdDbEntity* entity, const Frame& frame) const
{
    if (!m_bounds || m_bounds->IsCollecting() || !withoutPerspective(frame.toOutput))
        return false;
    // A rectangle in the entity's plane that holds all of it: the box of its corners holds
    // the box of its points once the frame maps them.
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0, z = 0.0;
    switch (entity->entityKind())
    {
    case OdDb::kEntityCircle:
    case OdDb::kEntityArc:
    {
        const bool isCircle = entity->entityKind() == OdDb::kEntityCircle;
        const OdDbCircle* circle = isCircle ? static_cast<const OdDbCircle*>(entity) : nullptr;
        const OdDbArc* arc = isCircle ? nullptr : static_cast<const OdDbArc*>(entity);
        if (!isZ(circle ? circle->normal() : arc->normal()))
            return false;
        const OdGePoint3d c = circle ? circle->center() : arc->center();
        const double r = std::fabs(circle ? circle->radius() : arc->radius());
        x0 = c.x - r, y0 = c.y - r, x1 = c.x + r, y1 = c.y + r, z = c.z;
        break;
    }
    case OdDb::kEntityEllipse:
    {
        const OdDbEllipse* e = static_cast<const OdDbEllipse*>(entity);
        const OdGeVector3d major = e->majorAxis(), minor = e->minorAxis();
        if (major.z != 0.0 || minor.z != 0.0)
            return false;
        const OdGePoint3d c = e->center();
        const double r = std::max(major.length(), minor.length());
        x0 = c.x - r, y0 = c.y - r, x1 = c.x + r, y1 = c.y + r, z = c.z;
        break;
    }
    case OdDb::kEntityPolyline:
    {
        const OdDbPolyline* pl = static_cast<const OdDbPolyline*>(entity);
        const unsigned int n = pl->numVerts();
        if (n == 0 || !isZ(pl->normal()) || pl->getConstantWidth() > 0.0)
            return false;
        const OdDbPolylineVertex* v = pl->vertices();
        x0 = y0 = 1e300;
        x1 = y1 = -1e300;
        double grow = 0.0;
        for (unsigned int i = 0; i < n; ++i)
        {
            if (v[i].startWidth > 0.0 || v[i].endWidth > 0.0)
                return false;
            x0 = std::min(x0, v[i].point.x);
            y0 = std::min(y0, v[i].point.y);
            x1 = std::max(x1, v[i].point.x);
            y1 = std::max(y1, v[i].point.y);
            if (v[i].bulge != 0.0 && (i + 1 < n || pl->isClosed()))
                grow = std::max(grow, bulgeReach(v[i].point, v[(i + 1) % n].point, v[i].bulge));
        }
        x0 -= grow, y0 -= grow, x1 += grow, y1 += grow;
        z = pl->elevation();
        break;
    }
    case OdDb::kEntityHatch:
    {
        // The fill and the pattern's lines keep within the loops.
        const OdDbHatch* hatch = static_cast<const OdDbHatch*>(entity);
        if (!isZ(hatch->normal()) || hatch->numLoops() <= 0)
            return false;
        x0 = y0 = 1e300;
        x1 = y1 = -1e300;
        double grow = 0.0;
        OdGePoint2dArray verts;
        OdGeDoubleArray bulges;
        for (int l = 0; l < hatch->numLoops(); ++l)
        {
            hatch->getLoopAt(l, verts, bulges);
            const unsigned int n = verts.size();
            for (unsigned int i = 0; i < n; ++i)
            {
                x0 = std::min(x0, verts[i].x);
                y0 = std::min(y0, verts[i].y);
                x1 = std::max(x1, verts[i].x);
                y1 = std::max(y1, verts[i].y);
                const double b = i < bulges.size() ? bulges[i] : 0.0;
                if (b != 0.0)
                    grow = std::max(grow, bulgeReach(verts[i], verts[(i + 1) % n], b));
            }
        }
        x0 -= grow, y0 -= grow, x1 += grow, y1 += grow;
        z = hatch->elevation();
        break;
    }
    default:
        return false;
    }
    if (!(x1 - x0 < 1e300) || !(y1 - y0 < 1e300))
        return false; // beyond any range, or not a number
    const OdGePoint3d corners[4] = {OdGePoint3d(x0, y0, z), OdGePoint3d(x1, y0, z), OdGePoint3d(x1, y1, z),
                                    OdGePoint3d(x0, y1, z)};
    OdGePoint3d lo, hi;
    return cornersBox(frame.toOutput, corners, 4, lo, hi) && m_bounds->Covers(lo, hi);
}

bool CKvVectorizer::deferred(const OdDbEntity* entity) const
{
    const OdDb::EntityKind kind = entity->entityKind();
    return kind == OdDb::kEntityBlockReference || kind == OdDb::kEntityDimension || kind == OdDb::kEntityText ||
           kind == OdDb::kEntityMText || kind == OdDb::kEntityCircle || kind == OdDb::kEntityArc ||
           kind == OdDb::kEntityEllipse || kind == OdDb::kEntityPolyline || kind == OdDb::kEntityHatch;
}

void CKvVectorizer::drawEntity(const OdDbEntity* entity, const Frame& frame)
{
    pollAbort();
    ++m_entities;
    if (entity->visibility() == OdDb::kInvisible)
        return;
    CKvDrawTraits traits;
    const LayerInfo* layer = nullptr;
    if (!resolveTraits(entity, frame, traits, layer))
        return;
    const OdDb::EntityKind kind = entity->entityKind();
    if (kind == OdDb::kEntityBlockReference || kind == OdDb::kEntityDimension)
    {
        // The reference's own layer being off hides only what takes its layer.
        const Pattern* saved = m_pattern;
        m_pattern = resolvePattern(entity, frame, layer);
        drawInsert(entity, frame, traits, layer);
        m_pattern = saved;
        return;
    }
    if (!layer->visible)
        return;
    m_context.ApplyTraits(traits);
    // Curves take their linetype; text, fills and points are drawn whole.
    const bool curve = kind == OdDb::kEntityLine || kind == OdDb::kEntityCircle || kind == OdDb::kEntityArc ||
                       kind == OdDb::kEntityEllipse || kind == OdDb::kEntityPolyline ||
                       kind == OdDb::kEntity2dPolyline || kind == OdDb::kEntity3dPolyline ||
                       kind == OdDb::kEntitySpline;
    m_pattern = curve ? resolvePattern(entity, frame, layer) : nullptr;
    m_patternScale = (entity->linetypeScale() > 0 ? entity->linetypeScale() : 1.0) * m_context.GetLinetypeViewScale();

    switch (kind)
    {
    case OdDb::kEntityLine:
    {
        const OdDbLine* line = static_cast<const OdDbLine*>(entity);
        const OdGePoint3d pts[2] = {line->startPoint(), line->endPoint()};
        polyline(frame, pts, 2);
        break;
    }
    case OdDb::kEntityCircle:
    case OdDb::kEntityArc:
    {
        const OdDbCircle* circle =
            kind == OdDb::kEntityCircle ? static_cast<const OdDbCircle*>(entity) : nullptr;
        const OdDbArc* arc = kind == OdDb::kEntityArc ? static_cast<const OdDbArc*>(entity) : nullptr;
        const OdGeVector3d normal = circle ? circle->normal() : arc->normal();
        const OdGeMatrix3d ocs = ocsToWorld(normal);
        const OdGePoint3d centerOcs = circle ? circle->center() : arc->center();
        const OdGePoint3d center = isZ(normal) ? centerOcs : ocs * centerOcs;
        const double r = circle ? circle->radius() : arc->radius();
        double start = 0.0, sweep = kTwoPi;
        if (arc)
        {
            start = arc->startAngle();
            sweep = std::fmod(arc->endAngle() - start, kTwoPi);
            if (sweep <= 0)
                sweep += kTwoPi;
        }
        const double outR = r * frame.scale;
        if (culled(frame, center, outR))
            break;
        if (outR < 0.5 && !m_context.IsSmallObjectsAsPointsDisabled())
        {
            point(frame, center);
            break;
        }
        if (keepsCurves(frame))
        {
            m_curve.clear();
            appendArcCurves(m_curve, center, ocs.getCsXAxis() * r, ocs.getCsYAxis() * r, start, sweep, outR,
                            false);
            curvePath(frame, m_curve);
            break;
        }
        m_model.clear();
        if (boundsOnlyArcs(frame))
            appendArcExtremes(m_model, center, ocs.getCsXAxis() * r, ocs.getCsYAxis() * r, start, sweep,
                              arcSegments(outR, sweep), false, frame.toOutput);
        else
            appendArc(m_model, center, ocs.getCsXAxis() * r, ocs.getCsYAxis() * r, start, sweep,
                      arcSegments(outR, sweep), false);
        polyline(frame, m_model.data(), int(m_model.size()));
        break;
    }
    case OdDb::kEntityEllipse:
    {
        const OdDbEllipse* e = static_cast<const OdDbEllipse*>(entity);
        const OdGeVector3d major = e->majorAxis();
        const OdGeVector3d minor = e->minorAxis();
        double sweep = e->endParam() - e->startParam();
        if (sweep <= 0)
            sweep += kTwoPi;
        sweep = std::min(sweep, kTwoPi);
        const double outR = std::max(major.length(), minor.length()) * frame.scale;
        if (culled(frame, e->center(), outR))
            break;
        if (keepsCurves(frame))
        {
            m_curve.clear();
            appendArcCurves(m_curve, e->center(), major, minor, e->startParam(), sweep, outR, false);
            curvePath(frame, m_curve);
            break;
        }
        m_model.clear();
        if (boundsOnlyArcs(frame))
            appendArcExtremes(m_model, e->center(), major, minor, e->startParam(), sweep,
                              arcSegments(outR, sweep), false, frame.toOutput);
        else
            appendArc(m_model, e->center(), major, minor, e->startParam(), sweep, arcSegments(outR, sweep),
                      false);
        polyline(frame, m_model.data(), int(m_model.size()));
        break;
    }
    case OdDb::kEntityPolyline:
    {
        const OdDbPolyline* pl = static_cast<const OdDbPolyline*>(entity);
        drawPolylineVertices(frame, pl->vertices(), pl->numVerts(), pl->isClosed(), pl->elevation(),
                             pl->normal(), pl->getConstantWidth());
        break;
    }
    case OdDb::kEntity2dPolyline:
    {
        const OdDb2dPolyline* pl = static_cast<const OdDb2dPolyline*>(entity);
        drawPolylineVertices(frame, pl->vertices(), pl->numVerts(), pl->isClosed(), pl->elevation(),
                             pl->normal(), 0.0);
        break;
    }
    case OdDb::kEntity3dPolyline:
    {
        const OdDb3dPolyline* pl = static_cast<const OdDb3dPolyline*>(entity);
        const OdGePoint3dArray& pts = pl->points();
        polyline(frame, pts.getPtr(), int(pts.size()), pl->isClosed());
        break;
    }
    case OdDb::kEntitySpline:
    {
        const OdDbSpline* sp = static_cast<const OdDbSpline*>(entity);
        const OdGePoint3dArray& ctrl = sp->controlPoints();
        const OdGeDoubleArray& knots = sp->knots();
        const int p = sp->degree();
        const int n = int(ctrl.size());
        if (n < 2 || p < 1 || int(knots.size()) != n + p + 1)
        {
            // No usable curve data: the curve through the fit points, else the control polygon.
            const OdGePoint3dArray& fit = sp->fitPoints();
            if (fit.size() >= 2)
            {
                drawFitPointSpline(frame, sp);
                break;
            }
            polyline(frame, ctrl.getPtr(), int(ctrl.size()));
            break;
        }
        m_curve.clear();
        if (keepsCurves(frame) && appendSplineCurves(m_curve, sp))
        {
            if (sp->isClosed() && !sp->isPeriodic())
                m_curve.lineTo(m_curve.points[0]);
            curvePath(frame, m_curve);
            break;
        }
        const OdGeDoubleArray& weights = sp->weights();
        const bool rational = int(weights.size()) == n;
        double lenPx = 0.0;
        for (int i = 1; i < n; ++i)
            lenPx += ctrl[i].distanceTo(ctrl[i - 1]);
        lenPx *= frame.scale;
        m_scaleDependent = true;
        const int samples = int(std::max(8.0, std::min(4096.0, std::ceil(lenPx / 3.0))));
        const double t0 = knots[p], t1 = knots[n];
        m_model.clear();
        m_spline.assign(4 * (p + 1), 0.0);
        double* wx = m_spline.data();
        double* wy = wx + (p + 1);
        double* wz = wy + (p + 1);
        double* ww = wz + (p + 1);
        for (int s = 0; s <= samples; ++s)
        {
            const double t = s == samples ? t1 : t0 + (t1 - t0) * s / samples;
            // The knot span holding t.
            int k = p;
            while (k < n - 1 && t >= knots[k + 1])
                ++k;
            for (int j = 0; j <= p; ++j)
            {
                const OdGePoint3d& c = ctrl[k - p + j];
                const double w = rational ? weights[k - p + j] : 1.0;
                wx[j] = c.x * w;
                wy[j] = c.y * w;
                wz[j] = c.z * w;
                ww[j] = w;
            }
            // de Boor.
            for (int r = 1; r <= p; ++r)
                for (int j = p; j >= r; --j)
                {
                    const double lo = knots[k - p + j], hi = knots[k + 1 + j - r];
                    const double a = hi > lo ? (t - lo) / (hi - lo) : 0.0;
                    wx[j] = (1 - a) * wx[j - 1] + a * wx[j];
                    wy[j] = (1 - a) * wy[j - 1] + a * wy[j];
                    wz[j] = (1 - a) * wz[j - 1] + a * wz[j];
                    ww[j] = (1 - a) * ww[j - 1] + a * ww[j];
                }
            const double w = ww[p] != 0 ? ww[p] : 1.0;
            m_model.push_back(OdGePoint3d(wx[p] / w, wy[p] / w, wz[p] / w));
        }
        polyline(frame, m_model.data(), int(m_model.size()), sp->isClosed() && !sp->isPeriodic());
        break;
    }
    case OdDb::kEntityPoint:
        point(frame, static_cast<const OdDbPoint*>(entity)->position());
        break;
    case OdDb::kEntityText:
    case OdDb::kEntityAttribute:
    case OdDb::kEntityAttributeDefinition:
    {
        const OdDbText* text = static_cast<const OdDbText*>(entity);
        if (kind == OdDb::kEntityAttribute && static_cast<const OdDbAttribute*>(entity)->isInvisible())
            break;
        // Attribute definitions show in their own space, not through references.
        if (kind == OdDb::kEntityAttributeDefinition && frame.depth > 0)
            break;
        const StyleInfo& style = styleOf(entity, text->textStyleName());
        const double h = text->height() > 0 ? text->height() : style.fixedHeight;
        const OdString raw = text->textString();
        const OdString s = withControlCodes(kind == OdDb::kEntityAttributeDefinition && raw.isEmpty()
                                                ? static_cast<const OdDbAttributeDefinition*>(entity)->tag()
                                                : raw);
        const OdGeVector3d normal = text->normal();
        const OdGeMatrix3d ocs = ocsToWorld(normal);
        const double wf = text->widthFactor() > 0 ? text->widthFactor() : 1.0;
        OdGePoint3d origin = text->position();
        double height = h, widthFactor = wf;
        if (!text->isDefaultAlignment())
        {
            const OdGePoint3d a = text->alignmentPoint();
            const double adv = CKvGsMetafileContext::TextAdvance(s, style.fontFile, style.lineFont) * h * wf;
            const OdGeVector3d dir(std::cos(text->rotation()), std::sin(text->rotation()), 0);
            const OdGeVector3d up(-dir.y, dir.x, 0);
            const OdDb::TextHorzMode hm = text->horizontalMode();
            double vshift = 0.0;
            switch (text->verticalMode())
            {
            case OdDb::kTextBottom:
                vshift = 0.2 * h;
                break;
            case OdDb::kTextVertMid:
                vshift = -0.5 * h;
                break;
            case OdDb::kTextTop:
                vshift = -h;
                break;
            default:
                break;
            }
            if (hm == OdDb::kTextMid)
                vshift = -0.5 * h;
            if (hm == OdDb::kTextCenter || hm == OdDb::kTextMid)
                origin = a - dir * (adv / 2) + up * vshift;
            else if (hm == OdDb::kTextRight)
                origin = a - dir * adv + up * vshift;
            else if (hm == OdDb::kTextAlign || hm == OdDb::kTextFit)
            {
                const OdGePoint3d p0 = text->position();
                const double len = OdGeVector3d(a.x - p0.x, a.y - p0.y, 0).length();
                const double base = CKvGsMetafileContext::TextAdvance(s, style.fontFile, style.lineFont) * h * wf;
                if (base > 0 && len > 0)
                {
                    const double k = len / base;
                    if (hm == OdDb::kTextAlign)
                        height = h * k;
                    else
                        widthFactor = wf * k;
                }
                origin = p0;
            }
            else
                origin = text->position() + up * vshift;
        }
        const OdGePoint3d at = isZ(normal) ? origin : ocs * origin;
        drawText(frame, s, at, normal, text->rotation(), height, widthFactor, text->oblique(),
                 text->isMirroredInX(), text->isMirroredInY(), style);
        // The frame of the lines is made only for text that has them.
        if (hasLineCodes(raw))
            drawTextLines(frame, raw, style,
                          textToModel(at, normal, text->rotation(), height, widthFactor, text->oblique(),
                                      text->isMirroredInX(), text->isMirroredInY()));
        break;
    }
    case OdDb::kEntityMText:
        drawMText(frame, static_cast<const OdDbMText*>(entity), traits);
        break;
    case OdDb::kEntitySolid:
    case OdDb::kEntityTrace:
    {
        const OdDbFilledQuad* q = static_cast<const OdDbFilledQuad*>(entity);
        OdGePoint3d p[4];
        for (int i = 0; i < 4; ++i)
            q->getPointAt(i, p[i]);
        const OdGeMatrix3d ocs = ocsToWorld(q->normal());
        if (!isZ(q->normal()))
            for (OdGePoint3d& pt : p)
                pt = ocs * pt;
        // The stored order is a zig-zag: the outline runs 1, 2, 4, 3.
        const bool triangle = p[2].isEqualTo(p[3]);
        const OdGePoint3d outline[4] = {p[0], p[1], p[3], p[2]};
        polygon(frame, outline, triangle ? 3 : 4);
        break;
    }
    case OdDb::kEntityFace:
    {
        const OdDbFace* f = static_cast<const OdDbFace*>(entity);
        OdGePoint3d p[4];
        for (int i = 0; i < 4; ++i)
            f->getVertexAt(i, p[i]);
        // A face is a surface: a wireframe plot draws its visible edges, never a fill.
        const int n = p[2].isEqualTo(p[3]) ? 3 : 4;
        for (int i = 0; i < n; ++i)
            if (f->isEdgeVisibleAt(i))
            {
                const OdGePoint3d edge[2] = {p[i], p[(i + 1) % n]};
                polyline(frame, edge, 2);
            }
        break;
    }
    case OdDb::kEntityHatch:
    {
        const OdDbHatch* hatch = static_cast<const OdDbHatch*>(entity);
        const OdGeMatrix3d ocs = ocsToWorld(hatch->normal());
        m_model2.clear();
        std::vector<OdInt32> counts;
        OdGePoint2dArray verts;
        OdGeDoubleArray bulges;
        for (int l = 0; l < hatch->numLoops(); ++l)
        {
            hatch->getLoopAt(l, verts, bulges);
            const size_t before = m_model2.size();
            const unsigned int nv = verts.size();
            for (unsigned int i = 0; i < nv; ++i)
            {
                const OdGePoint3d p0(verts[i].x, verts[i].y, hatch->elevation());
                const OdGePoint3d p1(verts[(i + 1) % nv].x, verts[(i + 1) % nv].y, hatch->elevation());
                const double b = i < bulges.size() ? bulges[i] : 0.0;
                m_model2.push_back(ocs * p0);
                if (b != 0.0)
                {
                    const size_t at = m_model2.size();
                    appendBulge(m_model2, p0, p1, b, frame, ocs);
                    // appendBulge gives the points after p0 up to p1; p1 starts the next.
                    if (m_model2.size() > at)
                        m_model2.pop_back();
                }
            }
            if (m_model2.size() - before >= 3)
                counts.push_back(OdInt32(m_model2.size() - before));
            else
                m_model2.resize(before);
        }
        if (counts.empty())
            break;
        if (!hatch->isSolidFill())
        {
            // The pattern's lines lie inside the loops: nothing to add when their box does, and
            // nothing shows when their box lies beyond the view.
            const bool byBounds = m_bounds && !m_bounds->IsCollecting();
            const bool byView = !m_bounds && !m_context.RecordsVisiblePoints();
            if ((byBounds || byView) && withoutPerspective(frame.toOutput))
            {
                OdGeExtents3d loops;
                for (const OdGePoint3d& p : m_model2)
                    loops.addPoint(frame.toOutput * p);
                if (loops.isValidExtents() &&
                    (byBounds ? m_bounds->Covers(loops.minPoint(), loops.maxPoint())
                              : boxOutsideView(loops.minPoint().x, loops.minPoint().y, loops.maxPoint().x,
                                               loops.maxPoint().y)))
                    break;
            }
            drawHatchPattern(frame, hatch, counts);
            break;
        }
        m_out.resize(m_model2.size());
        bool finite = true;
        for (size_t i = 0; i < m_model2.size(); ++i)
        {
            m_out[i] = frame.toOutput * m_model2[i];
            finite = finite && std::isfinite(m_out[i].x) && std::isfinite(m_out[i].y);
        }
        if (!finite)
            break;
        if (m_context.GetViewportClipper().IsSet())
        {
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (const OdGePoint3d& p : m_out)
            {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            if (m_context.GetViewportClipper().BoxOutside(x0, y0, x1, y1))
                break; // cut to the outline, no loop would be left
            clipLoops(counts);
        }
        if (!counts.empty())
            m_context.shellOut(OdInt32(counts.size()), counts.data(), m_out.data());
        break;
    }
    case OdDb::kEntityViewport:
    {
        // A window on the model shows its border (the sheet's own viewport does not).
        const OdDbViewport* vp = static_cast<const OdDbViewport*>(entity);
        if (vp->number() == 1 || !vp->isOn() || !(vp->width() > 0) || !(vp->height() > 0))
            break;
        const OdGePoint3d c = vp->centerPoint();
        const double w = vp->width() / 2, h = vp->height() / 2;
        const OdGePoint3d border[4] = {OdGePoint3d(c.x - w, c.y - h, c.z), OdGePoint3d(c.x + w, c.y - h, c.z),
                                       OdGePoint3d(c.x + w, c.y + h, c.z),
                                       OdGePoint3d(c.x - w, c.y + h, c.z)};
        polyline(frame, border, 4, true);
        break;
    }
    default:
        break; // entities that draw nothing here
    }
}

void CKvVectorizer::drawInsert(const OdDbEntity* entity, const Frame& frame, const CKvDrawTraits& traits,
                               const LayerInfo* layer)
{
    if (frame.depth >= kMaxDepth)
    {
        m_placeDependent = true;
        return;
    }
    // The reference's linetype, which its entities of linetype ByBlock take.
    const Pattern* refPattern = m_pattern;
    if (entity->entityKind() == OdDb::kEntityDimension)
    {
        const OdDbDimension* dim = static_cast<const OdDbDimension*>(entity);
        const OdGePoint3d at = dim->dimBlockPosition();
        drawBlockAt(dim->dimBlockId(), OdGeMatrix3d::translation(at.asVector()), frame, traits, layer,
                    refPattern);
        return;
    }
    const OdDbBlockReference* ref = static_cast<const OdDbBlockReference*>(entity);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(ref->blockTableRecord().openObject());
    const OdGePoint3d origin = block.isNull() ? OdGePoint3d::kOrigin : block->origin();
    const OdGeScale3d s = ref->scaleFactors();
    const OdGeMatrix3d placement = ocsToWorld(ref->normal()) *
                                   OdGeMatrix3d::translation(ref->position().asVector()) *
                                   OdGeMatrix3d::rotation(ref->rotation(), OdGeVector3d::kZAxis);
    const OdGeMatrix3d local =
        OdGeMatrix3d::scaling(OdGeVector3d(s.sx, s.sy, s.sz)) * OdGeMatrix3d::translation(-origin.asVector());
    const OdDbMInsertBlock* minsert = dynamic_cast<const OdDbMInsertBlock*>(ref);
    const int rows = minsert ? std::max<int>(1, minsert->rows()) : 1;
    const int cols = minsert ? std::max<int>(1, minsert->columns()) : 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            if (m_references >= m_referenceBudget)
            {
                // The cells left are counted, not visited.
                m_referencesSkipped += static_cast<unsigned long>(rows - r) * cols - c;
                r = rows;
                break;
            }
            OdGeMatrix3d m = placement;
            if (minsert)
                m = m * OdGeMatrix3d::translation(
                            OdGeVector3d(c * minsert->columnSpacing(), r * minsert->rowSpacing(), 0));
            drawBlockAt(ref->blockTableRecord(), m * local, frame, traits, layer, refPattern, block.get());
        }
    // Attributes are placed in the reference's space already.
    if (ref->numAttributes() == 0)
        return;
    Frame attrFrame = frame;
    attrFrame.byBlockColor = traits.color;
    attrFrame.byBlockLineWeight = traits.lineWeight;
    attrFrame.layer = layer;
    attrFrame.byBlockPattern = refPattern;
    for (OdDbObjectIteratorPtr it = ref->attributeIterator(); !it->done(); it->step())
    {
        OdDbEntityPtr attribute = it->entity();
        if (!attribute.isNull())
            drawEntity(attribute.get(), attrFrame);
    }
}

void CKvVectorizer::drawBlockAt(const OdDbObjectId& blockId, const OdGeMatrix3d& blockToWorld,
                                const Frame& frame, const CKvDrawTraits& traits, const LayerInfo* layer,
                                const Pattern* pattern, const OdDbBlockTableRecord* opened)
{
    OdDbBlockTableRecordPtr block;
    if (!opened)
    {
        block = OdDbBlockTableRecord::cast(blockId.openObject());
        if (block.isNull())
            return;
        opened = block.get();
    }
    // A block drawn inside itself (directly or through others) cannot be drawn whole; the
    // inner reference is left out. Past the budget nothing more is drawn through.
    const void* key = blockId.stub();
    if (m_references >= m_referenceBudget ||
        std::find(m_blockPath.begin(), m_blockPath.end(), key) != m_blockPath.end())
    {
        ++m_referencesSkipped;
        return;
    }
    ++m_references;
    Frame child;
    child.toOutput = frame.toOutput * blockToWorld;
    if (frame.gathering)
    {
        child.gathering = true;
        child.gatheredToOutput = frame.gatheredToOutput * blockToWorld;
        child.scale = child.gatheredToOutput.scale();
    }
    else
        child.scale = child.toOutput.scale();
    child.byBlockColor = traits.color;
    child.byBlockLineWeight = traits.lineWeight;
    child.layer = layer;
    child.byBlockPattern = pattern;
    child.depth = frame.depth + 1;
    if (m_bounds && drawBlockHull(opened, key, child))
        return;
    drawBlockFrame(opened, key, child);
}

void CKvVectorizer::drawBlockFrame(const OdDbBlockTableRecord* block, const void* key, const Frame& child)
{
    m_blockPath.push_back(key);
    try
    {
        drawBlock(block, child);
    }
    catch (...)
    {
        m_blockPath.pop_back();
        throw;
    }
    m_blockPath.pop_back();
}

bool CKvVectorizer::drawBlockHull(const OdDbBlockTableRecord* block, const void* key, const Frame& child)
{
    // The hull's image is the points' box only under an affine map.
    if (!withoutPerspective(child.toOutput))
        return false;
    BlockHull& entry = m_blockHulls[BlockHullKey{key, child.layer, child.byBlockPattern}];
    if (entry.uncacheable)
        return false;
    const bool current = entry.made && (!entry.scaleDependent || entry.scale == child.scale);
    // A block drawn once is drawn directly: its hull would be made for nothing.
    if (!current && ++entry.uses < 2)
        return false;
    std::vector<OdGePoint3d> gathered;
    const std::vector<OdGePoint3d>* points = &entry.hull;
    if (!current)
    {
        // The block's points in its own coordinates: drawn with the identity in place of its
        // transform, every vertex of every curve (any of them may be extreme under the maps
        // the hull will meet), in the frame's scale.
        Frame local = child;
        local.toOutput = OdGeMatrix3d::kIdentity;
        local.gathering = true;
        local.gatheredToOutput = child.gathering ? child.gatheredToOutput : child.toOutput;
        const bool outerScale = m_scaleDependent, outerPlace = m_placeDependent;
        const unsigned long skippedBefore = m_referencesSkipped;
        m_scaleDependent = m_placeDependent = false;
        std::vector<OdGePoint3d>* outer = m_bounds->SetCollector(&gathered);
        try
        {
            drawBlockFrame(block, key, local);
        }
        catch (...)
        {
            m_bounds->SetCollector(outer);
            m_scaleDependent = outerScale;
            m_placeDependent = outerPlace;
            throw;
        }
        m_bounds->SetCollector(outer);
        const bool scaleDependent = m_scaleDependent;
        bool uncacheable = m_placeDependent || m_referencesSkipped != skippedBefore;
        m_scaleDependent = outerScale;
        m_placeDependent = outerPlace || uncacheable;
        // A hull in the plane of the block's x and y axes stands for points in one such plane.
        for (const OdGePoint3d& p : gathered)
            uncacheable = uncacheable || p.z != gathered.front().z || !std::isfinite(p.x) || !std::isfinite(p.y);
        if (uncacheable)
        {
            entry.uncacheable = true;
            entry.hull.clear();
            entry.hull.shrink_to_fit();
            points = &gathered;
        }
        else
        {
            KvConvexHull::Reduce(gathered);
            entry.hull.swap(gathered);
            entry.made = true;
            entry.scaleDependent = scaleDependent;
            entry.scale = child.scale;
            OdGeExtents3d box;
            for (const OdGePoint3d& p : entry.hull)
                box.addPoint(p);
            entry.lo = box.isValidExtents() ? box.minPoint() : OdGePoint3d();
            entry.hi = box.isValidExtents() ? box.maxPoint() : OdGePoint3d();
        }
    }
    // What is gathered into an outer block depends on the scale as this block's points do.
    m_scaleDependent = m_scaleDependent || entry.scaleDependent;
    if (points->empty())
        return true;
    if (points == &entry.hull && !m_bounds->IsCollecting())
    {
        // Nothing to add when the block's box, mapped, lies inside the box so far.
        OdGeExtents3d mapped;
        for (int corner = 0; corner < 4; ++corner)
            mapped.addPoint(child.toOutput * OdGePoint3d(corner & 1 ? entry.hi.x : entry.lo.x,
                                                         corner & 2 ? entry.hi.y : entry.lo.y, entry.lo.z));
        if (m_bounds->Covers(mapped.minPoint(), mapped.maxPoint()))
            return true;
    }
    m_hullOut.resize(points->size());
    for (size_t i = 0; i < points->size(); ++i)
    {
        m_hullOut[i] = child.toOutput * (*points)[i];
        // Coordinates beyond any range leave out what they belong to: the block is drawn.
        if (!std::isfinite(m_hullOut[i].x) || !std::isfinite(m_hullOut[i].y))
            return false;
    }
    m_bounds->AddPoints(OdInt32(m_hullOut.size()), m_hullOut.data());
    return true;
}

bool CKvVectorizer::culled(const Frame& frame, const OdGePoint3d& center, double outputRadius) const
{
    const OdGeExtents3d& clip = m_context.GetClipBox();
    // Beyond the viewport's outline nothing is drawn; what records the points it is handed
    // is handed them all the same.
    const bool outline = m_context.GetViewportClipper().IsSet() && !m_context.RecordsVisiblePoints() &&
                         withoutPerspective(frame.toOutput);
    if (!clip.isValidExtents() && !outline)
        return false;
    const OdGePoint3d c = frame.toOutput * center;
    if (clip.isValidExtents() && (c.x + outputRadius < clip.minPoint().x || c.x - outputRadius > clip.maxPoint().x ||
                                  c.y + outputRadius < clip.minPoint().y || c.y - outputRadius > clip.maxPoint().y))
        return true;
    return outline && m_context.GetViewportClipper().BoxOutside(c.x - outputRadius, c.y - outputRadius,
                                                                c.x + outputRadius, c.y + outputRadius);
}

int CKvVectorizer::arcSegments(double outputRadius, double sweep) const
{
    // Angles beyond any range (a broken drawing) give points that are not drawn.
    if (!std::isfinite(sweep))
        return 1;
    if (m_fixedSegments > 0)
        return std::max(1, int(std::ceil(m_fixedSegments * sweep / kTwoPi)));
    const double d = m_context.GetDeviation();
    if (!(outputRadius > d) || !std::isfinite(outputRadius))
        return std::max(1, int(std::ceil(sweep / (kPi / 2))));
    const double step = 2.0 * std::acos(1.0 - d / outputRadius);
    const double n = std::ceil(sweep / step);
    return int(std::max(1.0, std::min(n, 16384.0)));
}

void CKvVectorizer::appendArc(std::vector<OdGePoint3d>& out, const OdGePoint3d& c, const OdGeVector3d& xAxis,
                              const OdGeVector3d& yAxis, double start, double sweep, int segments,
                              bool skipFirst) const
{
    // Rotating the unit vector step by step avoids a sine and cosine per point.
    const double dt = sweep / segments;
    const double cd = std::cos(dt), sd = std::sin(dt);
    double ca = std::cos(start), sa = std::sin(start);
    out.reserve(out.size() + segments + 1);
    for (int i = 0; i <= segments; ++i)
    {
        if (i == segments)
        {
            ca = std::cos(start + sweep);
            sa = std::sin(start + sweep);
        }
        if (i > 0 || !skipFirst)
            out.push_back(OdGePoint3d(c.x + xAxis.x * ca + yAxis.x * sa, c.y + xAxis.y * ca + yAxis.y * sa,
                                      c.z + xAxis.z * ca + yAxis.z * sa));
        const double nc = ca * cd - sa * sd;
        sa = sa * cd + ca * sd;
        ca = nc;
    }
}

bool CKvVectorizer::boundsOnlyArcs(const Frame& frame) const
{
    return m_bounds && !frame.gathering && withoutPerspective(frame.toOutput) && !m_pattern &&
           !m_context.GetViewportClipper().IsSet();
}

void CKvVectorizer::appendArcExtremes(std::vector<OdGePoint3d>& out, const OdGePoint3d& c,
                                      const OdGeVector3d& xAxis, const OdGeVector3d& yAxis, double start,
                                      double sweep, int segments, bool skipFirst,
                                      const OdGeMatrix3d& toOutput) const
{
    // Output coordinate i of the arc's point at t is a cos t + b sin t plus a constant, that is
    // A cos(t - phi): it falls as t goes away from phi on either side, up to half a turn. Over
    // the vertices at start + k dt its greatest value is then at an end of the arc or at one
    // of the two vertices either side of phi, its least at an end or beside phi + pi. The
    // vertices are those appendArc gives, up to the rounding of its rotation step by step.
    const int first = skipFirst ? 1 : 0;
    const double dt = std::fabs(sweep) / segments;
    // The vertices' indices, in order and each once.
    int picked[2 + 3 * 2 * 2];
    int count = 0;
    auto pick = [&](int k)
    {
        k = std::max(first, std::min(segments, k));
        int at = count;
        while (at > 0 && picked[at - 1] > k)
            --at;
        if (at > 0 && picked[at - 1] == k)
            return;
        for (int j = count; j > at; --j)
            picked[j] = picked[j - 1];
        picked[at] = k;
        ++count;
    };
    pick(first);
    pick(segments);
    if (dt > 0 && std::isfinite(dt))
        for (int i = 0; i < 3; ++i)
        {
            const double a = toOutput.entry[i][0] * xAxis.x + toOutput.entry[i][1] * xAxis.y +
                             toOutput.entry[i][2] * xAxis.z;
            const double b = toOutput.entry[i][0] * yAxis.x + toOutput.entry[i][1] * yAxis.y +
                             toOutput.entry[i][2] * yAxis.z;
            if (a == 0.0 && b == 0.0)
                continue;
            const double phi = std::atan2(b, a);
            for (double peak : {phi, phi + kPi})
            {
                // How far along the arc the peak lies, in its own direction of travel.
                double along = std::fmod(sweep >= 0 ? peak - start : start - peak, kTwoPi);
                if (along < 0)
                    along += kTwoPi;
                if (!(along <= std::fabs(sweep)))
                    continue; // beyond the arc (an end is the extreme), or not a number
                const int k = int(std::floor(along / dt));
                pick(k);
                pick(k + 1);
            }
        }
    // Full circles share their vertices' angles: their cosines and sines are kept.
    const bool fullTurn = start == 0.0 && sweep == kTwoPi && segments <= 65536;
    if (fullTurn && int(m_turn.size()) != segments + 1)
    {
        m_turn.resize(size_t(segments) + 1);
        for (int k = 0; k <= segments; ++k)
        {
            const double t = k == segments ? start + sweep : start + sweep / segments * k;
            m_turn[size_t(k)] = std::make_pair(std::cos(t), std::sin(t));
        }
    }
    for (int j = 0; j < count; ++j)
    {
        const int k = picked[j];
        const double t = k == segments ? start + sweep : start + sweep / segments * k;
        const double ct = fullTurn ? m_turn[size_t(k)].first : std::cos(t);
        const double st = fullTurn ? m_turn[size_t(k)].second : std::sin(t);
        out.push_back(OdGePoint3d(c.x + xAxis.x * ct + yAxis.x * st, c.y + xAxis.y * ct + yAxis.y * st,
                                  c.z + xAxis.z * ct + yAxis.z * st));
    }
}

bool CKvVectorizer::keepsCurves(const Frame& frame) const
{
    return withoutPerspective(frame.toOutput) && !m_pattern && m_fixedSegments == 0 &&
           !m_context.RecordsVisiblePoints() && m_context.TakesCurves();
}

void CKvVectorizer::appendArcCurves(CKvCurvePath& path, const OdGePoint3d& c, const OdGeVector3d& xAxis,
                                    const OdGeVector3d& yAxis, double start, double sweep, double outputRadius,
                                    bool joined) const
{
    // A cubic piece of angle a strays at most 2/27 sin^6(a/4) / cos^2(a/4) of the radius
    // from the circle (2.7e-4 for a quarter turn): as few pieces of at most half a turn as keep
    // each within half the deviation.
    const double tolerance = 0.5 * m_context.GetDeviation();
    auto strays = [outputRadius](double angle)
    {
        const double s = std::sin(angle / 4.0), c = std::cos(angle / 4.0);
        return outputRadius * (2.0 / 27.0) * s * s * s * s * s * s / (c * c);
    };
    const int kMaxPieces = 1024;
    int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / kPi - 1e-9)));
    while (pieces < kMaxPieces && strays(std::fabs(sweep) / pieces) > tolerance)
        ++pieces;
    const double step = sweep / pieces;
    // The control points lie along the tangents, 4/3 tan(step / 4) of the derivative away.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto pointAt = [&](double t) { return c + xAxis * std::cos(t) + yAxis * std::sin(t); };
    auto derivativeAt = [&](double t) { return yAxis * std::cos(t) - xAxis * std::sin(t); };
    double t0 = start;
    OdGePoint3d p0 = pointAt(t0);
    if (!joined)
        path.moveTo(p0);
    for (int i = 1; i <= pieces; ++i)
    {
        const double t1 = i == pieces ? start + sweep : start + step * i;
        const OdGePoint3d p1 = pointAt(t1);
        path.cubicTo(p0 + derivativeAt(t0) * k, p1 - derivativeAt(t1) * k, p1);
        t0 = t1;
        p0 = p1;
    }
}

bool CKvVectorizer::appendSplineCurves(CKvCurvePath& path, const OdDbSpline* spline)
{
    const OdGePoint3dArray& ctrl = spline->controlPoints();
    const OdGeDoubleArray& knots = spline->knots();
    const OdGeDoubleArray& weights = spline->weights();
    const int p = spline->degree();
    const int n = int(ctrl.size());
    // Each knot insertion moves every control point after it: the cost grows with the square
    // of the control points, so that longer splines are sampled instead.
    const int kMaxControlPoints = 1024;
    if (p < 1 || p > 3 || n < p + 1 || n > kMaxControlPoints || int(knots.size()) != n + p + 1)
        return false;
    for (double w : weights)
        if (w != weights[0])
            return false; // rational: a Bézier piece of a polynomial cannot follow it
    // Clamped: the curve starts on the first control point and ends on the last.
    for (int j = 1; j <= p; ++j)
        if (knots[j] != knots[0] || knots[n + j] != knots[n])
            return false;
    if (!(knots[p] < knots[p + 1] && knots[n - 1] < knots[n]))
        return false;
    std::vector<OdGePoint3d>& P = m_splinePoints;
    std::vector<double>& U = m_splineKnots;
    P.assign(ctrl.begin(), ctrl.end());
    U.assign(knots.begin(), knots.end());
    // Every interior knot raised to multiplicity p: each span's p + 1 control points are then
    // its Bézier points, the spans sharing their ends.
    for (size_t i = size_t(p) + 1; i + p + 1 < U.size();)
    {
        const double u = U[i];
        if (!(u >= U[i - 1]) || !(u < U[U.size() - 1]))
            return false; // knots out of order
        size_t s = 1;
        while (i + s + p + 1 < U.size() && U[i + s] == u)
            ++s;
        if (s > size_t(p))
            return false; // a break in the curve
        for (; s < size_t(p); ++s)
        {
            // Boehm's insertion of u after its last copy k: the p - 1 points before k + 1 are
            // blended, the rest shift up by one.
            const size_t k = i + s - 1;
            OdGePoint3d blended[3];
            for (size_t j = k - p + 1; j <= k; ++j)
            {
                const double a = (u - U[j]) / (U[j + p] - U[j]);
                blended[j - (k - p + 1)] = P[j - 1] + (P[j] - P[j - 1]) * a;
            }
            P.insert(P.begin() + (k - p + 1), OdGePoint3d());
            for (size_t j = k - p + 1; j <= k; ++j)
                P[j] = blended[j - (k - p + 1)];
            U.insert(U.begin() + (k + 1), u);
        }
        i += p;
    }
    if ((P.size() - 1) % size_t(p) != 0)
        return false;
    path.moveTo(P[0]);
    for (size_t j = 0; j + p < P.size(); j += p)
    {
        if (p == 1)
            path.lineTo(P[j + 1]);
        else if (p == 2) // raised to a cubic
            path.cubicTo(P[j] + (P[j + 1] - P[j]) * (2.0 / 3.0), P[j + 2] + (P[j + 1] - P[j + 2]) * (2.0 / 3.0),
                         P[j + 2]);
        else
            path.cubicTo(P[j + 1], P[j + 2], P[j + 3]);
    }
    return true;
}

void CKvVectorizer::appendPolylineCurves(CKvCurvePath& path, const OdDbPolylineVertex* v, unsigned int n,
                                         bool closed, double elevation, const OdGeMatrix3d& ocs,
                                         double scale) const
{
    const OdGeVector3d xAxis = ocs.getCsXAxis(), yAxis = ocs.getCsYAxis();
    path.moveTo(ocs * OdGePoint3d(v[0].point.x, v[0].point.y, elevation));
    const unsigned int segments = closed ? n : n - 1;
    for (unsigned int i = 0; i < segments; ++i)
    {
        const OdDbPolylineVertex& a = v[i];
        const OdDbPolylineVertex& b = v[(i + 1) % n];
        const OdGePoint3d p0(a.point.x, a.point.y, elevation);
        const OdGePoint3d p1(b.point.x, b.point.y, elevation);
        OdGePoint3d c;
        double r = 0.0, start = 0.0, sweep = 0.0;
        if (a.bulge != 0.0 && bulgeArc(p0, p1, a.bulge, c, r, start, sweep))
            appendArcCurves(path, ocs * c, xAxis * r, yAxis * r, start, sweep, r * scale, true);
        else
            path.lineTo(ocs * p1);
    }
}

void CKvVectorizer::curvePath(const Frame& frame, const CKvCurvePath& path)
{
    if (path.isEmpty())
        return;
    m_curveOut.points.resize(path.points.size());
    m_curveOut.cubic = path.cubic;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (size_t i = 0; i < path.points.size(); ++i)
    {
        const OdGePoint3d p = frame.toOutput * path.points[i];
        // Coordinates beyond any range (a broken drawing) are not drawn.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        m_curveOut.points[i] = p;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // The control points enclose the curve: a path whose control points all lie beyond the
    // clip is not drawn.
    const OdGeExtents3d& clip = m_context.GetClipBox();
    if (clip.isValidExtents() && (x1 < clip.minPoint().x || x0 > clip.maxPoint().x ||
                                  y1 < clip.minPoint().y || y0 > clip.maxPoint().y))
        return;
    const CKvOutlineClipper& outline = m_context.GetViewportClipper();
    if (outline.BoxOutside(x0, y0, x1, y1))
        return; // wholly beyond the viewport: no piece of it shows
    if (outline.IsSet() && !outline.BoxInside(x0, y0, x1, y1))
    {
        // A curve that crosses the viewport's outline is cut there as a polyline.
        m_curveOut.flatten(m_context.GetDeviation(), m_out);
        outline.ClipPolyline(m_out.data(), int(m_out.size()), m_pieces);
        for (const std::vector<OdGePoint3d>& piece : m_pieces)
            m_context.polylineOut(OdInt32(piece.size()), piece.data());
        return;
    }
    if (x1 - x0 < 1.0 && y1 - y0 < 1.0 && !m_context.IsSmallObjectsAsPointsDisabled())
    {
        m_context.polylineOut(1, m_curveOut.points.data());
        return;
    }
    m_context.curveOut(m_curveOut);
}

void CKvVectorizer::appendBulge(std::vector<OdGePoint3d>& out, const OdGePoint3d& p0, const OdGePoint3d& p1,
                                double bulge, const Frame& frame, const OdGeMatrix3d& ocs,
                                bool extremesOnly) const
{
    OdGePoint3d c;
    double r = 0.0, start = 0.0, theta = 0.0;
    if (!bulgeArc(p0, p1, bulge, c, r, start, theta))
        return;
    const int segments = arcSegments(r * frame.scale, std::fabs(theta));
    std::vector<OdGePoint3d>& local = m_bulge;
    local.clear();
    if (extremesOnly)
        appendArcExtremes(local, c, OdGeVector3d(r, 0, 0), OdGeVector3d(0, r, 0), start, theta, segments,
                          true, frame.toOutput * ocs);
    else
        appendArc(local, c, OdGeVector3d(r, 0, 0), OdGeVector3d(0, r, 0), start, theta, segments, true);
    // Without a plane of its own the finite points are where they are.
    const bool inWorldPlane = exactIdentity(ocs);
    for (const OdGePoint3d& p : local)
        out.push_back(inWorldPlane && std::isfinite(p.x + p.y + p.z) ? p : ocs * p);
}

void CKvVectorizer::drawPolylineVertices(const Frame& frame, const OdDbPolylineVertex* v, unsigned int n,
                                         bool closed, double elevation, const OdGeVector3d& normal,
                                         double constantWidth)
{
    if (n == 0)
        return;
    const OdGeMatrix3d ocs = ocsToWorld(normal);
    if (n > 1 && !(constantWidth > 0) && keepsCurves(frame))
    {
        // Bulged segments as arcs, when no segment has a width.
        bool bulged = false, wideSegment = false;
        for (unsigned int i = 0; i < (closed ? n : n - 1); ++i)
        {
            bulged = bulged || v[i].bulge != 0.0;
            wideSegment = wideSegment || v[i].startWidth > 0 || v[i].endWidth > 0;
        }
        if (bulged && !wideSegment)
        {
            m_curve.clear();
            appendPolylineCurves(m_curve, v, n, closed, elevation, ocs, frame.scale);
            curvePath(frame, m_curve);
            return;
        }
    }
    m_model.clear();
    m_model.reserve(n + 1);
    m_widths.clear();
    const unsigned int segments = closed ? n : n - 1;
    m_model.push_back(ocs * OdGePoint3d(v[0].point.x, v[0].point.y, elevation));
    bool wide = constantWidth > 0;
    // A polyline without widths becomes one polyline: a box of its bulges' extreme vertices.
    bool extremesOnly = !wide && boundsOnlyArcs(frame);
    for (unsigned int i = 0; extremesOnly && i < segments; ++i)
        extremesOnly = !(v[i].startWidth > 0) && !(v[i].endWidth > 0);
    for (unsigned int i = 0; i < segments; ++i)
    {
        const OdDbPolylineVertex& a = v[i];
        const OdDbPolylineVertex& b = v[(i + 1) % n];
        const OdGePoint3d p0(a.point.x, a.point.y, elevation);
        const OdGePoint3d p1(b.point.x, b.point.y, elevation);
        const size_t first = m_model.size();
        if (a.bulge != 0.0)
            appendBulge(m_model, p0, p1, a.bulge, frame, ocs, extremesOnly);
        else
            m_model.push_back(ocs * p1);
        // The widths of every piece of the segment, from its start width to its end width.
        const double w0 = constantWidth > 0 ? constantWidth : a.startWidth;
        const double w1 = constantWidth > 0 ? constantWidth : a.endWidth;
        wide = wide || w0 > 0 || w1 > 0;
        const size_t pieces = m_model.size() - first;
        for (size_t k = 0; k < pieces; ++k)
            m_widths.push_back(std::make_pair(w0 + (w1 - w0) * double(k) / double(pieces),
                                              w0 + (w1 - w0) * double(k + 1) / double(pieces)));
    }
    if (n == 1)
    {
        point(frame, m_model[0]);
        return;
    }
    if (!wide)
    {
        polyline(frame, m_model.data(), int(m_model.size()));
        return;
    }
    // A wide polyline: each piece becomes a filled band around the centre line.
    for (size_t i = 0; i + 1 < m_model.size() && i < m_widths.size(); ++i)
    {
        const OdGePoint3d& p0 = m_model[i];
        const OdGePoint3d& p1 = m_model[i + 1];
        const OdGeVector3d d = p1 - p0;
        const double len = d.length();
        const double w0 = m_widths[i].first, w1 = m_widths[i].second;
        if (len <= 0)
            continue;
        if (w0 <= 0 && w1 <= 0)
        {
            const OdGePoint3d piece[2] = {p0, p1};
            polyline(frame, piece, 2);
            continue;
        }
        const OdGeVector3d side = OdGeVector3d(-d.y / len, d.x / len, 0);
        const OdGePoint3d band[4] = {p0 + side * (w0 / 2), p1 + side * (w1 / 2), p1 - side * (w1 / 2),
                                     p0 - side * (w0 / 2)};
        polygon(frame, band, 4);
    }
}

void CKvVectorizer::drawText(const Frame& frame, OdString text, const OdGePoint3d& origin,
                             const OdGeVector3d& normal, double rotation, double height, double widthFactor,
                             double oblique, bool mirrorX, bool mirrorY, const StyleInfo& style)
{
    if (text.isEmpty() || !(height > 0))
        return;
    const OdGeMatrix3d toModel =
        textToModel(origin, normal, rotation, height, widthFactor, oblique, mirrorX, mirrorY);
    CKvTextRun run;
    run.textToOutput = frame.toOutput * toModel;
    run.outputHeight = height * frame.scale;
    if (run.outputHeight < 0.5 && !m_context.IsSmallObjectsAsPointsDisabled())
    {
        point(frame, origin);
        return;
    }
    // The strings are handed over only for text that shows, and in the bounds pass only for
    // text that may reach beyond the box so far.
    if (textCulled(run.textToOutput, text.getLength()))
        return;
    if (m_bounds && !m_bounds->IsCollecting())
    {
        OdGePoint3d lo, hi;
        if (textBox(run.textToOutput, text.getLength(), lo, hi) && m_bounds->Covers(lo, hi))
            return;
    }
    run.text = std::move(text);
    run.fontFile = style.fontFile;
    run.lineFont = style.lineFont;
    m_context.textOut(run);
}

bool CKvVectorizer::textBox(const OdGeMatrix3d& m, int characters, OdGePoint3d& lo, OdGePoint3d& hi)
{
    // A perspective view maps the box onto no box of its corners.
    if (m(3, 0) != 0.0 || m(3, 1) != 0.0 || m(3, 2) != 0.0 || m(3, 3) != 1.0)
        return false;
    // In text units (the text height is 1) a glyph advances less than 6 and reaches from 4
    // below the base line to 5 above it, whatever the font: a generous box, never a tight one.
    const double length = 6.0 * characters + 6.0;
    const OdGePoint3d corners[4] = {OdGePoint3d(-6.0, -4.0, 0.0), OdGePoint3d(length, -4.0, 0.0),
                                    OdGePoint3d(length, 5.0, 0.0), OdGePoint3d(-6.0, 5.0, 0.0)};
    return cornersBox(m, corners, 4, lo, hi);
}

bool CKvVectorizer::cornersBox(const OdGeMatrix3d& m, const OdGePoint3d* corners, int n, OdGePoint3d& lo,
                               OdGePoint3d& hi)
{
    lo.set(1e300, 1e300, 1e300);
    hi.set(-1e300, -1e300, -1e300);
    for (int i = 0; i < n; ++i)
    {
        const OdGePoint3d p = m * corners[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return true;
}

bool CKvVectorizer::boxOutsideView(double x0, double y0, double x1, double y1) const
{
    const OdGeExtents3d& clip = m_context.GetClipBox();
    if (clip.isValidExtents() &&
        (x1 < clip.minPoint().x || x0 > clip.maxPoint().x || y1 < clip.minPoint().y || y0 > clip.maxPoint().y))
        return true;
    return m_context.GetViewportClipper().BoxOutside(x0, y0, x1, y1);
}

bool CKvVectorizer::textCulled(const OdGeMatrix3d& m, int characters) const
{
    OdGePoint3d lo, hi;
    return textBox(m, characters, lo, hi) && boxOutsideView(lo.x, lo.y, hi.x, hi.y);
}

void CKvVectorizer::polyline(const Frame& frame, const OdGePoint3d* points, int n, bool closed)
{
    if (n <= 0)
        return;
    if (m_pattern && n > 1)
    {
        if (closed)
        {
            std::vector<OdGePoint3d>& path = m_closedPath;
            path.assign(points, points + n);
            path.push_back(points[0]);
            dashed(frame, path.data(), n + 1);
        }
        else
            dashed(frame, points, n);
        return;
    }
    m_out.resize(n + (closed ? 1 : 0));
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < n; ++i)
    {
        const OdGePoint3d p = frame.toOutput * points[i];
        // Coordinates beyond any range (a broken drawing) are not drawn.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        m_out[i] = p;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (closed)
        m_out[n] = m_out[0];
    const OdGeExtents3d& clip = m_context.GetClipBox();
    if (clip.isValidExtents() && (x1 < clip.minPoint().x || x0 > clip.maxPoint().x ||
                                  y1 < clip.minPoint().y || y0 > clip.maxPoint().y))
        return;
    if (m_context.RecordsVisiblePoints())
    {
        m_context.SaveVisiblePoint(OdGePoint3d(x0, y0, 0));
        m_context.SaveVisiblePoint(OdGePoint3d(x1, y1, 0));
    }
    const CKvOutlineClipper& outline = m_context.GetViewportClipper();
    if (outline.BoxOutside(x0, y0, x1, y1))
        return; // wholly beyond the viewport: no piece of it shows
    if (outline.IsSet() && !outline.BoxInside(x0, y0, x1, y1))
    {
        // Only what lies inside the viewport's outline is drawn.
        if (m_out.size() == 1 || (x1 - x0 < 1.0 && y1 - y0 < 1.0 && !m_context.IsSmallObjectsAsPointsDisabled()))
        {
            if (outline.Contains(m_out[0].x, m_out[0].y))
                m_context.polylineOut(1, m_out.data());
            return;
        }
        outline.ClipPolyline(m_out.data(), int(m_out.size()), m_pieces);
        for (const std::vector<OdGePoint3d>& piece : m_pieces)
            m_context.polylineOut(OdInt32(piece.size()), piece.data());
        return;
    }
    if (n > 1 && x1 - x0 < 1.0 && y1 - y0 < 1.0 && !m_context.IsSmallObjectsAsPointsDisabled())
    {
        m_context.polylineOut(1, m_out.data());
        return;
    }
    m_context.polylineOut(OdInt32(m_out.size()), m_out.data());
}

void CKvVectorizer::dashed(const Frame& frame, const OdGePoint3d* points, int n)
{
    const Pattern& pattern = *m_pattern;
    const double scale = m_patternScale;
    // Whether the dashes are drawn at all depends on the output scale.
    m_scaleDependent = true;
    // Too fine to be seen, or so fine that it would take more dashes than the path has
    // pixels: drawn as a continuous line.
    double length = 0.0;
    for (int i = 1; i < n; ++i)
        length += points[i].distanceTo(points[i - 1]);
    const double patternLength = pattern.length * scale;
    const Pattern* saved = m_pattern;
    m_pattern = nullptr;
    if (!(patternLength * frame.scale >= 2.0) || length / patternLength > 100000.0)
    {
        polyline(frame, points, n);
        m_pattern = saved;
        return;
    }
    std::vector<OdGePoint3d>& dash = m_dash;
    dash.clear();
    size_t d = 0;                                       // the pattern element in force
    double left = std::fabs(pattern.dashes[0]) * scale; // what is left of it
    bool drawing = pattern.dashes[0] >= 0;
    if (drawing)
        dash.push_back(points[0]);
    auto nextElement = [&](const OdGePoint3d& at)
    {
        if (drawing && pattern.dashes[d] == 0.0)
            point(frame, at);
        else if (drawing && dash.size() > 1)
            polyline(frame, dash.data(), int(dash.size()));
        dash.clear();
        d = (d + 1) % pattern.dashes.size();
        left = std::fabs(pattern.dashes[d]) * scale;
        drawing = pattern.dashes[d] >= 0;
        if (drawing)
            dash.push_back(at);
    };
    if (left == 0.0)
        nextElement(points[0]);
    for (int i = 1; i < n; ++i)
    {
        OdGePoint3d from = points[i - 1];
        const OdGePoint3d& to = points[i];
        double segment = from.distanceTo(to);
        while (segment > left)
        {
            const OdGePoint3d at = from + (to - from) * (left / segment);
            if (drawing)
                dash.push_back(at);
            segment -= left;
            from = at;
            nextElement(at);
            // Dots (0) end at once and move on.
            while (left == 0.0)
                nextElement(from);
        }
        left -= segment;
        if (drawing)
            dash.push_back(to);
    }
    if (drawing && dash.size() > 1)
        polyline(frame, dash.data(), int(dash.size()));
    // A gap that ends on the end of the path leaves room for a dot that follows it.
    if (!drawing && left <= 1e-9 * patternLength && pattern.dashes[(d + 1) % pattern.dashes.size()] == 0.0)
        point(frame, points[n - 1]);
    m_pattern = saved;
}

void CKvVectorizer::polygon(const Frame& frame, const OdGePoint3d* points, int n)
{
    if (n < 3)
        return;
    m_out.resize(n);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < n; ++i)
    {
        m_out[i] = frame.toOutput * points[i];
        if (!std::isfinite(m_out[i].x) || !std::isfinite(m_out[i].y))
            return;
        x0 = std::min(x0, m_out[i].x);
        y0 = std::min(y0, m_out[i].y);
        x1 = std::max(x1, m_out[i].x);
        y1 = std::max(y1, m_out[i].y);
    }
    const CKvOutlineClipper& outline = m_context.GetViewportClipper();
    if (outline.BoxOutside(x0, y0, x1, y1))
        return; // cut to the outline, nothing would be left
    if (outline.IsSet())
    {
        std::vector<OdGePoint3d> cut;
        outline.ClipPolygon(m_out.data(), n, cut);
        if (cut.size() < 3)
            return;
        m_out.swap(cut);
        n = int(m_out.size());
    }
    if (m_context.RecordsVisiblePoints())
        for (int i = 0; i < n; ++i)
            m_context.SaveVisiblePoint(m_out[i]);
    m_context.polygonOut(n, m_out.data());
}

void CKvVectorizer::clipLoops(std::vector<OdInt32>& counts)
{
    // Each loop of the area cut to the viewport's outline on its own: with the even-odd
    // rule the holes stay holes.
    std::vector<OdGePoint3d> all, cut;
    std::vector<OdInt32> kept;
    size_t at = 0;
    for (OdInt32 count : counts)
    {
        m_context.GetViewportClipper().ClipPolygon(m_out.data() + at, count, cut);
        at += size_t(count);
        if (cut.size() < 3)
            continue;
        all.insert(all.end(), cut.begin(), cut.end());
        kept.push_back(OdInt32(cut.size()));
    }
    m_out.swap(all);
    counts.swap(kept);
}

void CKvVectorizer::point(const Frame& frame, const OdGePoint3d& p)
{
    const OdGePoint3d out = frame.toOutput * p;
    if (!std::isfinite(out.x) || !std::isfinite(out.y))
        return;
    const CKvOutlineClipper& outline = m_context.GetViewportClipper();
    if (outline.IsSet() && !outline.Contains(out.x, out.y))
        return;
    if (m_context.RecordsVisiblePoints())
        m_context.SaveVisiblePoint(out);
    m_context.polylineOut(1, &out);
}

void CKvVectorizer::drawHatchPattern(const Frame& frame, const OdDbHatch* hatch, const std::vector<OdInt32>& counts)
{
    // The pattern's lines in the hatch's plane, inside its loops (in m_model2, in world
    // coordinates) by the even-odd rule; they are drawn continuous whatever the linetype.
    const OdGeMatrix3d ocs = ocsToWorld(hatch->normal());
    const OdGeMatrix3d toPlane = ocs.inverse();
    // Loops, pattern and segments in buffers kept from hatch to hatch.
    std::vector<std::vector<OdGePoint2d>>& loops = m_hatchLoops;
    loops.resize(counts.size());
    size_t at = 0;
    for (size_t l = 0; l < counts.size(); ++l)
    {
        std::vector<OdGePoint2d>& loop = loops[l];
        loop.clear();
        for (OdInt32 i = 0; i < counts[l]; ++i, ++at)
        {
            const OdGePoint3d& m = m_model2[at];
            const OdGePoint3d p = kvTransformPoint(toPlane, m.x, m.y, m.z);
            loop.emplace_back(p.x, p.y);
        }
    }
    std::vector<CKvHatchPatternFiller::Line>& pattern = m_hatchPattern;
    const int definitions = hatch->numPatternDefinitions();
    pattern.resize(size_t(std::max(0, definitions)));
    for (int i = 0; i < definitions; ++i)
    {
        CKvHatchPatternFiller::Line& line = pattern[size_t(i)];
        double bx, by, ox, oy;
        hatch->getPatternDefinitionAt(i, line.angle, bx, by, ox, oy, m_hatchDashes);
        line.base = OdGePoint2d(bx, by);
        line.offset = OdGePoint2d(ox, oy);
        line.dashes.assign(m_hatchDashes.begin(), m_hatchDashes.end());
    }
    std::vector<CKvHatchPatternFiller::Segment>& segments = m_hatchSegments;
    segments.clear();
    if (pattern.empty() || !CKvHatchPatternFiller::Fill(loops, pattern, segments))
        return;
    const Pattern* linetype = m_pattern;
    m_pattern = nullptr;
    const double z = hatch->elevation();
    for (const CKvHatchPatternFiller::Segment& s : segments)
    {
        const OdGePoint3d ends[2] = {kvTransformPoint(ocs, s.from.x, s.from.y, z), kvTransformPoint(ocs, s.to.x, s.to.y, z)};
        polyline(frame, ends, 2);
    }
    m_pattern = linetype;
}

void CKvVectorizer::drawFitPointSpline(const Frame& frame, const OdDbSpline* spline)
{
    const OdGePoint3dArray& fit = spline->fitPoints();
    std::vector<OdGePoint3d> points(fit.begin(), fit.end());
    // A closed spline comes back to its first point.
    if (spline->isClosed() && points.size() > 2 && !points.front().isEqualTo(points.back()))
        points.push_back(points.front());
    if (keepsCurves(frame))
    {
        const std::vector<OdGePoint3d> bezier =
            CKvFitPointSpline::BezierPoints(points, spline->startFitTangent(), spline->endFitTangent());
        if (bezier.size() >= 4)
        {
            m_curve.clear();
            m_curve.moveTo(bezier[0]);
            for (size_t i = 1; i + 2 < bezier.size(); i += 3)
                m_curve.cubicTo(bezier[i], bezier[i + 1], bezier[i + 2]);
            curvePath(frame, m_curve);
            return;
        }
    }
    // Each span in pieces of about three output units, as control-point splines are.
    const double scale = frame.scale;
    m_scaleDependent = true;
    const std::vector<OdGePoint3d> curve = CKvFitPointSpline::Sample(
        points, spline->startFitTangent(), spline->endFitTangent(), [scale](double chord)
        { return std::max(4, std::min(1024, int(std::ceil(chord * scale * 1.5 / 3.0)))); });
    polyline(frame, curve.data(), int(curve.size()));
}

void CKvVectorizer::drawMText(const Frame& frame, const OdDbMText* mt, const CKvDrawTraits& traits)
{
    const StyleInfo& style = styleOf(mt, mt->textStyleName());
    CKvMTextLayout::Params params;
    params.height = mt->textHeight() > 0 ? mt->textHeight() : style.fixedHeight;
    if (!(params.height > 0))
        return;
    params.fontFile = style.fontFile.c_str();
    params.lineFont = style.lineFont;
    params.width = mt->width() > 0 ? mt->width() : 0.0;
    params.lineSpacing = mt->lineSpacingFactor();
    params.attachment = int(mt->attachment());
    const std::wstring contents = mt->contents().c_str();

    const OdGeVector3d normal = mt->normal();
    OdGeVector3d dir = mt->direction();
    if (dir.length() <= 1e-12)
        dir = OdGeVector3d::kXAxis;
    dir = dir * (1.0 / dir.length());
    const OdGeVector3d up = normal.crossProduct(dir);
    const double rotation = std::atan2(dir.y, dir.x);
    const OdGePoint3d location = mt->location();
    if (mtextLeftOut(frame, contents, params, location, normal, dir))
        return;
    CKvMTextLayout& layout = m_mtextLayout;
    layout.Lay(contents, params);
    // Inline colours change the traits for their runs only.
    CKvDrawTraits current = traits;
    auto applyColour = [&](const CKvMTextLayout::Format& f)
    {
        CKvDrawTraits t = traits;
        if (f.rgb >= 0)
            t.color.setRGB(OdUInt8((f.rgb >> 16) & 0xFF), OdUInt8((f.rgb >> 8) & 0xFF), OdUInt8(f.rgb & 0xFF));
        else if (f.colorIndex >= 1 && f.colorIndex <= 255)
            t.color.setColorIndex(OdInt16(f.colorIndex));
        else if (f.colorIndex == 0)
            t.color = frame.byBlockColor;
        if (t != current)
        {
            m_context.ApplyTraits(t);
            current = t;
        }
    };
    auto at = [&](const OdGePoint2d& p) { return location + dir * p.x + up * p.y; };
    // Runs mostly share their font: its string is made again only when it changes.
    StyleInfo runStyle;
    std::wstring runFontKey, scratch;
    bool runFontKnown = false;
    for (const CKvMTextLayout::Run& run : layout.Runs())
    {
        applyColour(run.format);
        const std::wstring& key = CKvMTextLayout::FontKey(run.format, scratch);
        if (!runFontKnown || key != runFontKey || runStyle.lineFont != run.format.lineFont)
        {
            runStyle.fontFile = OdString(key.c_str());
            runStyle.lineFont = run.format.lineFont;
            runFontKey = key;
            runFontKnown = true;
        }
        drawText(frame, OdString(run.text.c_str()), at(run.origin), normal, rotation, run.format.height,
                 run.format.widthFactor, run.format.oblique, false, false, runStyle);
    }
    for (const CKvMTextLayout::Rule& rule : layout.Rules())
    {
        applyColour(rule.format);
        const OdGePoint3d ends[2] = {at(rule.from), at(rule.to)};
        polyline(frame, ends, 2);
    }
    if (current != traits)
        m_context.ApplyTraits(traits);
}

bool CKvVectorizer::mtextLeftOut(const Frame& frame, const std::wstring& contents,
                                 const CKvMTextLayout::Params& params, const OdGePoint3d& location,
                                 const OdGeVector3d& normal, const OdGeVector3d& dir) const
{
    // The glyphs' axes are the direction and its normal in the plane only for text flat in
    // x and y; a view in perspective maps the box onto no box of its corners.
    if (!isZ(normal) || std::fabs(normal.z - 1.0) > 1e-12 || std::fabs(dir.z) > 1e-12 ||
        !withoutPerspective(frame.toOutput))
        return false;
    const bool byBounds = m_bounds && !m_bounds->IsCollecting();
    // What records the points it is handed is handed them all the same.
    const bool byView = !m_bounds && !m_context.RecordsVisiblePoints() && m_context.GetViewportClipper().IsSet();
    if (!byBounds && !byView)
        return false;
    const double reach = CKvMTextLayout::Reach(contents, params);
    if (!std::isfinite(reach))
        return false;
    const OdGeVector3d across = OdGeVector3d::kZAxis.crossProduct(dir) * reach, along = dir * reach;
    const OdGePoint3d corners[4] = {location - along - across, location + along - across,
                                    location + along + across, location - along + across};
    OdGePoint3d lo, hi;
    if (!cornersBox(frame.toOutput, corners, 4, lo, hi))
        return false;
    return byBounds ? m_bounds->Covers(lo, hi) : m_context.GetViewportClipper().BoxOutside(lo.x, lo.y, hi.x, hi.y);
}

void CKvVectorizer::drawTextLines(const Frame& frame, const OdString& raw, const StyleInfo& style,
                                  const OdGeMatrix3d& textToModelMatrix)
{
    const std::wstring in = raw.c_str();
    // %%u and %%o switch the line under and over the text on and off; x in text units.
    double x = 0.0, underFrom = 0.0, overFrom = 0.0;
    bool under = false, over = false;
    auto rule = [&](double from, double to, double y)
    {
        if (to <= from)
            return;
        const OdGePoint3d ends[2] = {textToModelMatrix * OdGePoint3d(from, y, 0),
                                     textToModelMatrix * OdGePoint3d(to, y, 0)};
        polyline(frame, ends, 2);
    };
    for (size_t i = 0; i < in.size(); ++i)
    {
        std::wstring piece(1, in[i]);
        if (in[i] == L'%' && i + 2 < in.size() && in[i + 1] == L'%')
        {
            const wchar_t code = wchar_t(std::towlower(in[i + 2]));
            if (code == L'u' || code == L'o')
            {
                bool& on = code == L'u' ? under : over;
                double& from = code == L'u' ? underFrom : overFrom;
                if (on)
                    rule(from, x, code == L'u' ? -0.2 : 1.2);
                else
                    from = x;
                on = !on;
                i += 2;
                continue;
            }
            piece = withControlCodes(OdString(in.substr(i, 3).c_str())).c_str();
            i += 2;
        }
        x += CKvGsMetafileContext::TextAdvance(OdString(piece.c_str()), style.fontFile, style.lineFont);
    }
    if (under)
        rule(underFrom, x, -0.2);
    if (over)
        rule(overFrom, x, 1.2);
}
