/*
 * Writes a drawing database as text, one line for each item, so that two drawings can be compared
 * as strings. dumpDrawing passes a single Dump through the header, the symbol tables, the layouts
 * and the page setups, and each block's entities follow the block's own line. Helpers append
 * values to the current line, and whoever started the line ends it. Items appear in the order
 * their iterators give, so a changed order changes the text as much as a changed value does.
 * Objects refer to each other by handle, never by address.
 */
#include "DrawingDump.h"

#include <charconv>
#include <sstream>

#include "DbBlockReference.h"
#include "DbDatabase.h"
#include "DbCurves.h"
#include "DbDictionary.h"
#include "DbDimension.h"
#include "DbLayout.h"
#include "DbPlanarEntities.h"
#include "DbPlotSettingsImpl.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DbViewport.h"

namespace KvTest
{
namespace
{
// Collects the text. The overload chosen by a value's type decides its form: labels are bare,
// drawing strings are quoted, and numbers bring their own leading space.
class Dump
{
public:
    std::ostringstream out;

    // Needed for literals: without this overload a label would convert to bool rather than to
    // std::string and print as "yes".
    Dump& operator<<(const char* s)
    {
        out << s;
        return *this;
    }
    Dump& operator<<(const std::string& s)
    {
        out << s;
        return *this;
    }
    // The quotes make an empty string visible and keep spaces at its ends from being lost among
    // the separators.
    Dump& operator<<(const OdString& s)
    {
        out << '"' << s.toUtf8() << '"';
        return *this;
    }
    Dump& operator<<(double v)
    {
        // Whatever the process's locale.
        char text[40];
        // Seventeen significant digits tell any two different doubles apart; 0.1 becomes
        // 0.10000000000000001. to_chars writes no terminating zero, so the string is built from
        // the returned end.
        const auto end = std::to_chars(text, text + sizeof(text), v, std::chars_format::general, 17).ptr;
        out << ' ' << std::string(text, end);
        return *this;
    }
    Dump& operator<<(int v)
    {
        out << ' ' << v;
        return *this;
    }
    Dump& operator<<(bool v)
    {
        out << (v ? " yes" : " no");
        return *this;
    }
    Dump& operator<<(const OdGePoint3d& p) { return *this << p.x << p.y << p.z; }
    Dump& operator<<(const OdGePoint2d& p) { return *this << p.x << p.y; }
    Dump& operator<<(const OdGeVector3d& v) { return *this << v.x << v.y << v.z; }
    Dump& operator<<(const OdDbObjectId& id)
    {
        // Handles are stored with the drawing, so they can match between two databases in memory
        // where pointers could not. A null id prints as #null.
        out << " #" << (id.isNull() ? std::string("null") : std::to_string(id.getHandle().value()));
        return *this;
    }
    Dump& operator<<(const OdCmColor& c)
    {
        // The casts make the method and the components print as numbers even where their type is a
        // character or an enum.
        out << " color(" << static_cast<int>(c.colorMethod()) << ',' << c.colorIndex() << ',' << int(c.red())
            << ',' << int(c.green()) << ',' << int(c.blue()) << ')';
        return *this;
    }
    void line() { out << '\n'; }
};

// Callers use the result without testing it, so the id must name an existing object of class T.
template <class T> OdSmartPtr<T> open(const OdDbObjectId& id)
{
    return T::cast(id.openObject().get());
}

// Serves layouts and named page setups alike. It reads the stored fields of the implementation
// object directly instead of going through the public getters.
void dumpPlotSettings(Dump& d, const OdDbPlotSettings* pSettings)
{
    const OdDbPlotSettingsImpl& p = *OdDbPlotSettingsImpl::getImpl(pSettings);
    d << "  page" << p.m_plotSettingsName << p.m_plotCfgName << p.m_canonicalMediaName << p.m_styleSheet
      << p.m_paperWidth << p.m_paperHeight << p.m_marginLeft << p.m_marginBottom << p.m_marginRight
      << p.m_marginTop << int(p.m_paperUnits) << p.m_plotOriginX << p.m_plotOriginY << int(p.m_rotation)
      << int(p.m_plotType) << p.m_windowXmin << p.m_windowYmin << p.m_windowXmax << p.m_windowYmax
      << int(p.m_stdScaleType) << p.m_stdScale << p.m_customNumerator << p.m_customDenominator
      << int(p.m_shadePlot) << int(p.m_shadePlotResLevel) << int(p.m_shadePlotCustomDPI) << int(p.m_flags)
      << p.m_paperImageOrigin;
    d.line();
}

// Leaves the line open, because texts, attribute definitions and the attributes of block
// references each add it to a line of their own.
void dumpText(Dump& d, const OdDbText* p)
{
    d << " text" << p->position() << p->alignmentPoint() << p->isDefaultAlignment() << p->normal()
      << p->height() << p->rotation() << p->widthFactor() << p->oblique() << int(p->horizontalMode())
      << int(p->verticalMode()) << p->isMirroredInX() << p->isMirroredInY() << p->textString()
      << p->textStyleName() << p->thickness();
}

void dumpEntity(Dump& d, const OdDbEntity* pEnt)
{
    // The shared properties come first, whatever the kind. The kind's number also separates
    // entities that print the same fields afterwards.
    d << "  entity" << int(pEnt->entityKind()) << pEnt->objectId() << pEnt->layerId() << pEnt->color()
      << pEnt->linetype() << pEnt->linetypeScale() << int(pEnt->lineWeight()) << int(pEnt->visibility());
    // The static casts below rely on entityKind() naming the real class; a new case must pair the
    // kind with the class that reports it.
    switch (pEnt->entityKind())
    {
    case OdDb::kEntityLine:
    {
        const OdDbLine* p = static_cast<const OdDbLine*>(pEnt);
        d << p->startPoint() << p->endPoint() << p->thickness() << p->normal();
        break;
    }
    case OdDb::kEntityCircle:
    {
        const OdDbCircle* p = static_cast<const OdDbCircle*>(pEnt);
        d << p->center() << p->radius() << p->thickness() << p->normal();
        break;
    }
    case OdDb::kEntityArc:
    {
        const OdDbArc* p = static_cast<const OdDbArc*>(pEnt);
        d << p->center() << p->radius() << p->startAngle() << p->endAngle() << p->thickness() << p->normal();
        break;
    }
    case OdDb::kEntityEllipse:
    {
        const OdDbEllipse* p = static_cast<const OdDbEllipse*>(pEnt);
        d << p->center() << p->majorAxis() << p->radiusRatio() << p->startParam() << p->endParam()
          << p->normal();
        break;
    }
    case OdDb::kEntityPolyline:
    {
        const OdDbPolyline* p = static_cast<const OdDbPolyline*>(pEnt);
        d << p->isClosed() << p->elevation() << p->getConstantWidth() << p->thickness() << p->normal();
        for (unsigned int i = 0; i < p->numVerts(); ++i)
        {
            OdGePoint2d pt;
            double sw = 0.0, ew = 0.0;
            p->getPointAt(i, pt);
            p->getWidthsAt(i, sw, ew);
            // The bar starts a new vertex, so a missing or extra one shows as such and not just as
            // a shifted row of numbers.
            d << " |" << pt << p->getBulgeAt(i) << sw << ew;
        }
        break;
    }
    case OdDb::kEntity2dPolyline:
    {
        const OdDb2dPolyline* p = static_cast<const OdDb2dPolyline*>(pEnt);
        d << int(p->polyType()) << p->isClosed() << p->elevation() << p->defaultStartWidth()
          << p->defaultEndWidth() << p->thickness() << p->normal();
        for (unsigned int i = 0; i < p->numVerts(); ++i)
        {
            const OdDbPolylineVertex& v = p->vertexAt(i);
            d << " |" << v.point << v.bulge << v.startWidth << v.endWidth;
        }
        break;
    }
    case OdDb::kEntity3dPolyline:
    {
        const OdDb3dPolyline* p = static_cast<const OdDb3dPolyline*>(pEnt);
        d << int(p->polyType()) << p->isClosed();
        for (const OdGePoint3d& pt : p->points())
            d << " |" << pt;
        break;
    }
    case OdDb::kEntitySpline:
    {
        const OdDbSpline* p = static_cast<const OdDbSpline*>(pEnt);
        // The lists vary in length, so each has a label; without them a value moving from the end
        // of one list to the start of the next would go unnoticed.
        d << p->degree() << p->isRational() << p->isClosed() << p->startFitTangent() << p->endFitTangent()
          << p->normal() << " control";
        for (const OdGePoint3d& pt : p->controlPoints())
            d << pt;
        d << " knots";
        for (double k : p->knots())
            d << k;
        d << " weights";
        for (double w : p->weights())
            d << w;
        d << " fit";
        for (const OdGePoint3d& pt : p->fitPoints())
            d << pt;
        break;
    }
    case OdDb::kEntityPoint:
    {
        const OdDbPoint* p = static_cast<const OdDbPoint*>(pEnt);
        d << p->position() << p->thickness() << p->normal();
        break;
    }
    case OdDb::kEntitySolid:
    // Both kinds are read through the same class with four corners; only the kind number at the
    // start of the line tells them apart.
    case OdDb::kEntityTrace:
    {
        const OdDbFilledQuad* p = static_cast<const OdDbFilledQuad*>(pEnt);
        for (int i = 0; i < 4; ++i)
        {
            OdGePoint3d pt;
            p->getPointAt(i, pt);
            d << pt;
        }
        d << p->thickness() << p->normal();
        break;
    }
    case OdDb::kEntityFace:
    {
        const OdDbFace* p = static_cast<const OdDbFace*>(pEnt);
        for (int i = 0; i < 4; ++i)
        {
            OdGePoint3d pt;
            p->getVertexAt(i, pt);
            // Corner and edge flag alternate: flag i stands right behind corner i.
            d << pt << p->isEdgeVisibleAt(i);
        }
        break;
    }
    case OdDb::kEntityText:
        dumpText(d, static_cast<const OdDbText*>(pEnt));
        break;
    case OdDb::kEntityAttributeDefinition:
    {
        const OdDbAttributeDefinition* p = static_cast<const OdDbAttributeDefinition*>(pEnt);
        // The text part is the same as for plain text; what only a definition has follows it.
        dumpText(d, p);
        d << p->tag() << p->prompt() << p->isInvisible() << p->isConstant();
        break;
    }
    case OdDb::kEntityMText:
    {
        const OdDbMText* p = static_cast<const OdDbMText*>(pEnt);
        d << p->location() << p->normal() << p->direction() << p->textHeight() << p->width()
          << int(p->attachment()) << p->lineSpacingFactor() << p->contents() << p->textStyleName();
        break;
    }
    case OdDb::kEntityHatch:
    {
        const OdDbHatch* p = static_cast<const OdDbHatch*>(pEnt);
        d << p->isSolidFill() << p->patternName() << int(p->patternType()) << p->patternScale()
          << p->patternAngle() << int(p->hatchStyle()) << p->normal() << p->elevation();
        for (int i = 0; i < p->numLoops(); ++i)
        {
            OdGePoint2dArray vertices;
            OdGeDoubleArray bulges;
            p->getLoopAt(i, vertices, bulges);
            d << " loop" << int(p->loopTypeAt(i));
            // There may be fewer bulges than vertices. The mark -99 keeps a missing bulge distinct
            // from a stored 0: four vertices without bulges print -99 four times.
            for (unsigned int k = 0; k < vertices.size(); ++k)
                d << vertices[k] << (k < bulges.size() ? bulges[k] : -99.0);
        }
        for (int i = 0; i < p->numPatternDefinitions(); ++i)
        {
            double angle, baseX, baseY, offsetX, offsetY;
            // Declared inside the loop so that each definition starts with an empty dash list.
            OdGeDoubleArray dashes;
            p->getPatternDefinitionAt(i, angle, baseX, baseY, offsetX, offsetY, dashes);
            d << " pattern" << angle << baseX << baseY << offsetX << offsetY;
            for (double dash : dashes)
                d << dash;
        }
        break;
    }
    case OdDb::kEntityBlockReference:
    {
        const OdDbBlockReference* p = static_cast<const OdDbBlockReference*>(pEnt);
        const OdGeScale3d s = p->scaleFactors();
        d << p->blockTableRecord() << p->position() << s.sx << s.sy << s.sz << p->rotation() << p->normal();
        // A block array reports the same kind as a single reference, so only the dynamic cast can
        // tell whether there are columns and rows to print.
        if (const OdDbMInsertBlock* m = dynamic_cast<const OdDbMInsertBlock*>(pEnt))
            d << " array" << int(m->columns()) << int(m->rows()) << m->columnSpacing() << m->rowSpacing();
        // Attributes stay on the reference's line. Their layer, colour, linetype and lineweight
        // are printed separately, as they can differ from those of the reference.
        for (OdDbObjectIteratorPtr it = p->attributeIterator(); !it->done(); it->step())
        {
            OdDbAttributePtr pAttr = OdDbAttribute::cast(it->entity().get());
            d << " attribute" << pAttr->layerId() << pAttr->color() << pAttr->linetype()
              << int(pAttr->lineWeight());
            dumpText(d, pAttr.get());
            d << pAttr->tag() << pAttr->isInvisible() << pAttr->isConstant();
        }
        break;
    }
    case OdDb::kEntityDimension:
    {
        const OdDbDimension* p = static_cast<const OdDbDimension*>(pEnt);
        // The same points are printed for every dimension type, whether or not the type uses them,
        // so the number of fields stays fixed.
        d << int(p->dimensionType()) << p->dimBlockId() << p->normal() << p->definitionPoint()
          << p->textPosition() << p->xLine1Point() << p->xLine2Point() << p->thirdPoint() << p->rotation()
          << p->textRotation() << p->dimensionText() << p->dimensionStyleName();
        break;
    }
    case OdDb::kEntityViewport:
    {
        const OdDbViewport* p = static_cast<const OdDbViewport*>(pEnt);
        OdDbObjectIdArray frozen;
        // The layers are listed in the order the viewport returns them, not sorted, so the same
        // layers in another order count as a difference.
        p->getFrozenLayerList(frozen);
        d << p->centerPoint() << p->width() << p->height() << p->viewCenter() << p->viewHeight()
          << p->twistAngle() << p->viewDirection() << p->viewTarget() << int(p->number()) << p->isOn()
          << p->nonRectClipEntityId() << p->isNonRectClipOn() << " frozen";
        for (const OdDbObjectId& id : frozen)
            d << id;
        break;
    }
    default:
        // Says openly that only the shared properties stand for this entity: two drawings that
        // differ just in its geometry give the same text.
        d << " (no properties compared)";
        break;
    }
    d.line();
}

// The record's smart pointer is a temporary that lasts until f returns, so f may read the record
// but must not keep the pointer.
template <class F> void eachRecord(const OdDbObjectId& tableId, F f)
{
    OdDbSymbolTablePtr pTable = open<OdDbSymbolTable>(tableId);
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
        f(it->getRecord().get());
}
} // namespace

std::string dumpDrawing(OdDbDatabase* pDb)
{
    Dump d;
    // The current layout is written as a handle, which can be matched with the layout handles on
    // the block lines below.
    d << "header" << pDb->getEXTMIN() << pDb->getEXTMAX() << pDb->getLIMMIN() << pDb->getLIMMAX()
      << pDb->getPEXTMIN() << pDb->getPEXTMAX() << pDb->getPLIMMIN() << pDb->getPLIMMAX()
      << int(pDb->getMEASUREMENT()) << pDb->getPSTYLEMODE() << pDb->getPSLTSCALE() << pDb->currentLayoutId();
    d.line();
    eachRecord(pDb->getLayerTableId(),
               [&](OdDbSymbolTableRecord* r)
               {
                   // The cast is unchecked: it holds because the callback is given only the
                   // records of the table named in the call. The same goes for the other tables.
                   const OdDbLayerTableRecord* p = static_cast<const OdDbLayerTableRecord*>(r);
                   d << "layer" << p->objectId() << p->getName() << p->color() << int(p->lineWeight())
                     << p->linetypeName() << p->isOff() << p->isFrozen() << p->isPlottable();
                   d.line();
               });
    eachRecord(pDb->getLinetypeTableId(),
               [&](OdDbSymbolTableRecord* r)
               {
                   const OdDbLinetypeTableRecord* p = static_cast<const OdDbLinetypeTableRecord*>(r);
                   d << "linetype" << p->objectId() << p->getName() << p->comments() << p->patternLength();
                   // The number of dashes varies, so they come last on the line, after the fixed
                   // fields.
                   for (int i = 0; i < p->numDashes(); ++i)
                       d << p->dashLengthAt(i);
                   d.line();
               });
    eachRecord(pDb->getTextStyleTableId(),
               [&](OdDbSymbolTableRecord* r)
               {
                   const OdDbTextStyleTableRecord* p = static_cast<const OdDbTextStyleTableRecord*>(r);
                   d << "style" << p->objectId() << p->getName() << p->fileName() << p->bigFontFileName()
                     << p->textSize() << p->xScale() << p->obliquingAngle() << p->isShapeFile()
                     << p->isVertical();
                   d.line();
               });
    eachRecord(pDb->getViewportTableId(),
               [&](OdDbSymbolTableRecord* r)
               {
                   const OdDbViewportTableRecord* p = static_cast<const OdDbViewportTableRecord*>(r);
                   // The only symbol table records printed without their handle, so a difference
                   // in handles alone does not show here.
                   d << "vport" << p->getName() << p->centerPoint() << p->height() << p->width();
                   d.line();
               });
    eachRecord(pDb->getBlockTableId(),
               [&](OdDbSymbolTableRecord* r)
               {
                   const OdDbBlockTableRecord* p = static_cast<const OdDbBlockTableRecord*>(r);
                   d << "block" << p->objectId() << p->getName() << p->origin()
                     << p->isFromExternalReference() << p->getLayoutId();
                   d.line();
                   // The block's line has to be ended first, as dumpEntity writes a whole line for
                   // each entity. The indent marks them as the block's contents.
                   for (OdDbObjectIteratorPtr it = p->newIterator(); !it->done(); it->step())
                       dumpEntity(d, it->entity().get());
               });
    for (OdDbDictionaryIteratorPtr it = open<OdDbDictionary>(pDb->getLayoutDictionaryId())->newIterator();
         !it->done(); it->next())
    {
        OdDbLayoutPtr p = OdDbLayout::cast(it->getObject().get());
        // Both the dictionary key and the layout's own name are printed, so a drawing in which the
        // two disagree can be told from one in which they match.
        d << "layout" << it->name() << p->getLayoutName() << p->getBlockTableRecordId() << p->getTabOrder();
        d.line();
        // A layout is itself a set of plot settings, so it goes to the same function as a page
        // setup and gives a second, indented line.
        dumpPlotSettings(d, p.get());
    }
    for (OdDbDictionaryIteratorPtr it =
             open<OdDbDictionary>(pDb->getPlotSettingsDictionaryId())->newIterator();
         !it->done(); it->next())
    {
        d << "page setup" << it->name();
        d.line();
        // The cast's result is a temporary that keeps the settings open until the call has
        // finished reading them.
        dumpPlotSettings(d, OdDbPlotSettings::cast(it->getObject().get()).get());
    }
    return d.out.str();
}
} // namespace KvTest
