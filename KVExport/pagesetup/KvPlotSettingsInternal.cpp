/*
 * Reads and writes the raw fields of an SDK plot-settings object, converting between their stored
 * form and the page-setup types. The constructor fetches the implementation struct once, and the
 * accessors then work on it without range checks. Yes/no options share one flag word, while the
 * view name and the plot transparency are looked up through other database objects or extended
 * data. Offsets are converted with the rotation, and for relative offsets also the margins, in
 * force at the time of the call, so set rotation and margins before offsets. Setters report true,
 * except that setting a view name fails without a database.
 */
#include "KvPlotSettingsInternal.h"

#include "DbDatabase.h"
#include "DbPlotSettingsImpl.h"
#include "DbSymbolTable.h"
#include "KvSystemServices.h"
#include "ResBuf.h"

#include <algorithm>
#include <utility>

// Stands in for noneDevice in the stored field; the printer-name getter and setter translate
// between the two.
const CKvString CKvPlotSettingsInternal::storedNoneDevice(L"none_device");
// The same text keys the registered-application table and heads the data chain, so both uses have
// to stay identical for the data to be found again.
const CKvString CKvPlotSettingsInternal::plotTransparencyApp(L"PLOTTRANSPARENCY");

namespace
{
// The host's plot-offset switch: when on, offsets are relative to the printable area.
bool plotOffsetSwitchOn()
{
    // Without services or a host application the switch counts as off, and relative offsets then
    // equal plain ones.
    CKvSystemServices* services = GetKvSystemServices();
    if (!services || !services->hostApp())
        return false;
    return services->hostApp()->plotOffsetSwitch() != 0;
}
} // namespace

OdResBufPtr CKvPlotSettingsInternal::plotTransparencyData(bool use)
{
    // The order matters: the application name heads the chain and plotTransparencyOf takes the
    // value from the entry directly behind it.
    OdResBufPtr chain = OdResBuf::newRb(1001, plotTransparencyApp.toOdString());
    chain->setNext(OdResBuf::newRb(1071, static_cast<OdInt32>(use ? 1 : 0)));
    return chain;
}

int CKvPlotSettingsInternal::plotTransparencyOf(const OdDbObject* object)
{
    // Asking by application name leaves out extended data that other applications attached to the
    // object.
    OdResBufPtr chain = object->xData(plotTransparencyApp.toOdString());
    if (chain.isNull())
        return -1;
    // The first entry is the application name, so the value is one step further on.
    OdResBufPtr item = chain->next();
    if (item.isNull())
        return -1;
    return item->getInt32() == 1 ? 1 : 0;
}

// The database must not be null; both calls in setUsePlotTransparency test it first. The table is
// opened for writing even when the name turns out to be registered already.
void CKvPlotSettingsInternal::ensurePlotTransparencyApp(OdDbDatabase* database)
{
    OdDbRegAppTablePtr table = database->getRegAppTableId().safeOpenObject(OdDb::kForWrite);
    const OdString app = plotTransparencyApp.toOdString();
    if (table->has(app))
        return;
    // The name is set before the record is added because a symbol table files its records by name.
    OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::createObject();
    record->setName(app);
    table->add(record);
}

// The const_cast lets setters work on an object passed as const, so constructing a view from a
// const reference does not protect that object from changes. Both pointers refer to the same
// object and become invalid together when it is destroyed.
CKvPlotSettingsInternal::CKvPlotSettingsInternal(const OdDbPlotSettings& settings)
    : m_impl(OdDbPlotSettingsImpl::getImpl(&settings)), m_settings(const_cast<OdDbPlotSettings*>(&settings))
{
}

CKvPlotSettingsInternal::~CKvPlotSettingsInternal() = default;

int CKvPlotSettingsInternal::storageType() const
{
    return kSdkView;
}

CKvPlotSettingsInternal::operator OdSmartPtr<OdDbPlotSettings>()
{
    return ref();
}

OdSmartPtr<OdDbPlotSettings> CKvPlotSettingsInternal::ref()
{
    if (!m_settings)
        return OdSmartPtr<OdDbPlotSettings>();
    // A smart pointer made from a raw pointer adds its own reference, so releasing the result
    // gives back only that one and the view's pointer stays uncounted.
    return OdSmartPtr<OdDbPlotSettings>(m_settings);
}

void CKvPlotSettingsInternal::rawAssign(const CKvPlotSettingsBase& source)
{
    copyObject(source);
}

// --- flags -----------------------------------------------------------------------------------

bool CKvPlotSettingsInternal::flag(OdUInt16 bit) const
{
    return (m_impl->m_flags & bit) != 0;
}

bool CKvPlotSettingsInternal::setFlag(OdUInt16 bit, bool on)
{
    // Other bits survive: with flags 0x14, switching kPlotCentered (0x4) off leaves 0x10, so the
    // standard-scale bit is kept. The casts are needed because bit operations on 16-bit operands
    // yield int.
    if (on)
        m_impl->m_flags = static_cast<OdUInt16>(m_impl->m_flags | bit);
    else
        m_impl->m_flags = static_cast<OdUInt16>(m_impl->m_flags & ~bit);
    return true;
}

bool CKvPlotSettingsInternal::isModel() const { return flag(kModelType); }
bool CKvPlotSettingsInternal::setModel(bool model) { return setFlag(kModelType, model); }
bool CKvPlotSettingsInternal::useStdScale() const { return flag(kUseStandardScale); }
bool CKvPlotSettingsInternal::setUseStdScale(bool use) { return setFlag(kUseStandardScale, use); }
bool CKvPlotSettingsInternal::scaleLineweights() const { return flag(kScaleLineweights); }
bool CKvPlotSettingsInternal::setScaleLineweights(bool scale) { return setFlag(kScaleLineweights, scale); }
bool CKvPlotSettingsInternal::centered() const { return flag(kPlotCentered); }
bool CKvPlotSettingsInternal::setCentered(bool centered) { return setFlag(kPlotCentered, centered); }
bool CKvPlotSettingsInternal::usePrintStyles() const { return flag(kPlotPlotStyles); }
bool CKvPlotSettingsInternal::setUsePrintStyles(bool use) { return setFlag(kPlotPlotStyles, use); }
bool CKvPlotSettingsInternal::displayPrintStyles() const { return flag(kShowPlotStyles); }
bool CKvPlotSettingsInternal::setDisplayPrintStyles(bool display) { return setFlag(kShowPlotStyles, display); }
bool CKvPlotSettingsInternal::useLineWeights() const { return flag(kPrintLineweights); }
bool CKvPlotSettingsInternal::setUseLineWeights(bool use) { return setFlag(kPrintLineweights, use); }
// Drawing the viewports first is the same choice as printing the sheet last, so the bit is used
// without inversion.
bool CKvPlotSettingsInternal::printSheetLast() const { return flag(kDrawViewportsFirst); }
bool CKvPlotSettingsInternal::setPrintSheetLast(bool last) { return setFlag(kDrawViewportsFirst, last); }
bool CKvPlotSettingsInternal::hideGeometry() const { return flag(kPlotHidden); }
bool CKvPlotSettingsInternal::setHideGeometry(bool hide) { return setFlag(kPlotHidden, hide); }

// --- plain values ----------------------------------------------------------------------------

OdDbDatabase* CKvPlotSettingsInternal::database() const
{
    return m_settings->database();
}

void CKvPlotSettingsInternal::setDatabase(OdDbDatabase* database)
{
    OdDbPlotSettingsImpl::setDatabase(m_settings, database);
}

CKvString CKvPlotSettingsInternal::name() const { return CKvString(m_impl->m_plotSettingsName); }

bool CKvPlotSettingsInternal::setName(const CKvString& name)
{
    m_impl->m_plotSettingsName = name.toOdString();
    return true;
}

CKvString CKvPlotSettingsInternal::systemPrinterName() const
{
    // The match ignores case, so a drawing that holds "None_Device" also reads as noneDevice.
    // Other names come back as stored.
    const CKvString stored(m_impl->m_plotCfgName);
    if (stored.equalNoCase(storedNoneDevice))
        return noneDevice;
    return stored;
}

bool CKvPlotSettingsInternal::setSystemPrinterName(const CKvString& name)
{
    // Reverses the getter's translation, so noneDevice survives a write followed by a read.
    m_impl->m_plotCfgName = (name.compare(noneDevice) == 0 ? storedNoneDevice : name).toOdString();
    return true;
}

CKvString CKvPlotSettingsInternal::systemPaperName() const { return CKvString(m_impl->m_canonicalMediaName); }

bool CKvPlotSettingsInternal::setSystemPaperName(const CKvString& canonicalName)
{
    m_impl->m_canonicalMediaName = canonicalName.toOdString();
    return true;
}

CKvString CKvPlotSettingsInternal::currentStylesheet() const { return CKvString(m_impl->m_styleSheet); }

bool CKvPlotSettingsInternal::setCurrentStylesheet(const CKvString& name)
{
    m_impl->m_styleSheet = name.toOdString();
    return true;
}

OdDbPlotSettings::PlotPaperUnits CKvPlotSettingsInternal::paperUnits() const
{
    // This getter and the other enum getters cast the stored number unchecked, so a value outside
    // the enum reaches the caller as it is.
    return static_cast<OdDbPlotSettings::PlotPaperUnits>(m_impl->m_paperUnits);
}

bool CKvPlotSettingsInternal::setPaperUnits(OdDbPlotSettings::PlotPaperUnits units)
{
    m_impl->m_paperUnits = static_cast<OdInt16>(units);
    return true;
}

double CKvPlotSettingsInternal::paperWidth() const { return m_impl->m_paperWidth; }
double CKvPlotSettingsInternal::paperHeight() const { return m_impl->m_paperHeight; }

bool CKvPlotSettingsInternal::setPaperSize(double width, double height)
{
    // Width and height are stored as given and are not exchanged for a quarter turn.
    m_impl->m_paperWidth = width;
    m_impl->m_paperHeight = height;
    return true;
}

double CKvPlotSettingsInternal::topMargin() const { return m_impl->m_marginTop; }
double CKvPlotSettingsInternal::rightMargin() const { return m_impl->m_marginRight; }
double CKvPlotSettingsInternal::bottomMargin() const { return m_impl->m_marginBottom; }
double CKvPlotSettingsInternal::leftMargin() const { return m_impl->m_marginLeft; }

bool CKvPlotSettingsInternal::setMargins(double left, double top, double right, double bottom)
{
    // The stored plot origin is not adjusted here, so with the host's offset switch on, new
    // margins change what relativeOffset answers.
    m_impl->m_marginLeft = left;
    m_impl->m_marginTop = top;
    m_impl->m_marginRight = right;
    m_impl->m_marginBottom = bottom;
    return true;
}

OdDbPlotSettings::StdScaleType CKvPlotSettingsInternal::scaleType() const
{
    return static_cast<OdDbPlotSettings::StdScaleType>(m_impl->m_stdScaleType);
}

// The scale type, the scale factor and the use-standard-scale flag are separate fields; setting
// one leaves the other two as they were, so a caller who wants them to agree sets each.
bool CKvPlotSettingsInternal::setScaleType(OdDbPlotSettings::StdScaleType type)
{
    m_impl->m_stdScaleType = static_cast<OdInt16>(type);
    return true;
}

double CKvPlotSettingsInternal::scaleFactor() const { return m_impl->m_stdScale; }

bool CKvPlotSettingsInternal::setScaleFactor(double factor)
{
    m_impl->m_stdScale = factor;
    return true;
}

double CKvPlotSettingsInternal::numerator() const { return m_impl->m_customNumerator; }
double CKvPlotSettingsInternal::denominator() const { return m_impl->m_customDenominator; }

bool CKvPlotSettingsInternal::setCustomPrintScale(double numerator, double denominator)
{
    // Kept as a pair and never divided here, so the factor from scaleFactor does not follow from
    // these two numbers.
    m_impl->m_customNumerator = numerator;
    m_impl->m_customDenominator = denominator;
    return true;
}

OdDbPlotSettings::PlotType CKvPlotSettingsInternal::plotType() const
{
    return static_cast<OdDbPlotSettings::PlotType>(m_impl->m_plotType);
}

bool CKvPlotSettingsInternal::setPlotType(OdDbPlotSettings::PlotType type)
{
    m_impl->m_plotType = static_cast<OdInt16>(type);
    return true;
}

OdDbPlotSettings::ShadePlotType CKvPlotSettingsInternal::shadePlot() const
{
    return static_cast<OdDbPlotSettings::ShadePlotType>(m_impl->m_shadePlot);
}

bool CKvPlotSettingsInternal::setShadePlot(OdDbPlotSettings::ShadePlotType type)
{
    m_impl->m_shadePlot = static_cast<OdInt16>(type);
    return true;
}

OdDbPlotSettings::ShadePlotResLevel CKvPlotSettingsInternal::shadePlotResLevel() const
{
    return static_cast<OdDbPlotSettings::ShadePlotResLevel>(m_impl->m_shadePlotResLevel);
}

bool CKvPlotSettingsInternal::setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel level)
{
    m_impl->m_shadePlotResLevel = static_cast<OdInt16>(level);
    return true;
}

int CKvPlotSettingsInternal::shadePlotCustomDPI() const
{
    return m_impl->m_shadePlotCustomDPI;
}

// For example, 300 is kept as 300, while 70000 becomes 70000 - 65536 = 4464.
bool CKvPlotSettingsInternal::setShadePlotCustomDPI(int dpi)
{
    // The attribute is 16 bits wide: only the low 16 bits are kept.
    m_impl->m_shadePlotCustomDPI = static_cast<OdInt16>(static_cast<OdUInt16>(dpi & 0xFFFF));
    return true;
}

OdDbPlotSettings::PlotRotation CKvPlotSettingsInternal::rotation() const
{
    return static_cast<OdDbPlotSettings::PlotRotation>(m_impl->m_rotation);
}

// Changes the rotation only. The stored origin keeps its numbers, so after a turn from 0 to 90
// degrees offset() answers the same pair with x and y exchanged.
bool CKvPlotSettingsInternal::setRotation(OdDbPlotSettings::PlotRotation rotation)
{
    m_impl->m_rotation = static_cast<OdInt16>(rotation);
    return true;
}

OdGePoint2d CKvPlotSettingsInternal::paperImageOrigin() const { return m_impl->m_paperImageOrigin; }

bool CKvPlotSettingsInternal::setPaperImageOrigin(OdGePoint2d origin)
{
    m_impl->m_paperImageOrigin = origin;
    return true;
}

// --- window and offsets ----------------------------------------------------------------------

CKvPlotSettingsBase::Window CKvPlotSettingsInternal::window() const
{
    Window w;
    w.x1 = m_impl->m_windowXmin;
    w.y1 = m_impl->m_windowYmin;
    w.x2 = m_impl->m_windowXmax;
    w.y2 = m_impl->m_windowYmax;
    return w;
}

bool CKvPlotSettingsInternal::setWindow(Window window)
{
    // Sorts the corners, so opposite corners may come in either order: (10, 2) and (4, 8) are
    // stored as minimum (4, 2) and maximum (10, 8), and window() returns them in that form.
    m_impl->m_windowXmin = std::min(window.x1, window.x2);
    m_impl->m_windowYmin = std::min(window.y1, window.y2);
    m_impl->m_windowXmax = std::max(window.x1, window.x2);
    m_impl->m_windowYmax = std::max(window.y1, window.y2);
    return true;
}

// At 90 and 270 degrees the x and y seen by callers are the stored y and x; the four offset
// accessors use this test to decide on the exchange.
bool CKvPlotSettingsInternal::quarterTurned() const
{
    const OdDbPlotSettings::PlotRotation r = rotation();
    return r == OdDbPlotSettings::k90degrees || r == OdDbPlotSettings::k270degrees;
}

CKvPlotSettingsBase::Offset CKvPlotSettingsInternal::cornerMargins() const
{
    Offset corner;
    // The result is in stored axes: x comes from the left or right margin and y from the top or
    // bottom one, even for quarter turns. It may therefore be combined only with an offset in
    // stored order.
    switch (m_impl->m_rotation)
    {
    case OdDbPlotSettings::k0degrees:
        corner.x = leftMargin();
        corner.y = bottomMargin();
        break;
    case OdDbPlotSettings::k90degrees:
        corner.x = leftMargin();
        corner.y = topMargin();
        break;
    case OdDbPlotSettings::k180degrees:
        corner.x = rightMargin();
        corner.y = topMargin();
        break;
    case OdDbPlotSettings::k270degrees:
        corner.x = rightMargin();
        corner.y = bottomMargin();
        break;
    default:
        break;
    }
    return corner;
}

CKvPlotSettingsBase::Offset CKvPlotSettingsInternal::offset() const
{
    // A stored origin of (5, 20) reads as (20, 5) at 90 degrees and as (5, 20) at 0 degrees.
    Offset o{m_impl->m_plotOriginX, m_impl->m_plotOriginY};
    if (quarterTurned())
        std::swap(o.x, o.y);
    return o;
}

bool CKvPlotSettingsInternal::setOffset(Offset offset)
{
    // The same exchange undoes the one in offset(). The parameter is a copy, so the caller's value
    // stays as it was.
    if (quarterTurned())
        std::swap(offset.x, offset.y);
    m_impl->m_plotOriginX = offset.x;
    m_impl->m_plotOriginY = offset.y;
    return true;
}

CKvPlotSettingsBase::Offset CKvPlotSettingsInternal::relativeOffset() const
{
    Offset o{m_impl->m_plotOriginX, m_impl->m_plotOriginY};
    // Margins are added before the exchange because they are in stored axes. With origin (5, 20),
    // 90 degrees, left margin 3, top margin 7 and the switch on, this gives (8, 27), returned as
    // (27, 8).
    applyOffsetMargins(o, 1.0);
    if (quarterTurned())
        std::swap(o.x, o.y);
    return o;
}

bool CKvPlotSettingsInternal::setRelativeOffset(Offset offset)
{
    // Runs the steps of relativeOffset backwards: (27, 8) is exchanged to (8, 27), then margins 3
    // and 7 are taken off, which stores (5, 20).
    if (quarterTurned())
        std::swap(offset.x, offset.y);
    applyOffsetMargins(offset, -1.0);
    m_impl->m_plotOriginX = offset.x;
    m_impl->m_plotOriginY = offset.y;
    return true;
}

void CKvPlotSettingsInternal::applyOffsetMargins(Offset& offset, double factor) const
{
    // The switch is read on each call, so a relative offset reads back as it was written only if
    // the switch has not changed in between.
    if (!plotOffsetSwitchOn())
        return;
    const Offset corner = cornerMargins();
    offset.x += factor * corner.x;
    offset.y += factor * corner.y;
}

// --- values kept in other objects ------------------------------------------------------------

CKvString CKvPlotSettingsInternal::viewName() const
{
    // An id that cannot be opened gives a null object, and so does the cast for an object of
    // another class; both end as an empty name.
    OdDbObjectPtr object = m_impl->m_plotViewId.openObject(OdDb::kForRead);
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::cast(object);
    if (view.isNull())
        return CKvString();
    return CKvString(view->getName());
}

bool CKvPlotSettingsInternal::setViewName(const CKvString& name)
{
    OdDbDatabase* db = database();
    // The name has to be resolved to a record id, which takes a view table; without a database the
    // stored id stays as it was.
    if (!db)
        return false;
    OdDbViewTablePtr table = db->getViewTableId().safeOpenObject(OdDb::kForRead);
    // A name missing from the table yields a null id, which clears the link to the view; the
    // method still answers true.
    m_impl->m_plotViewId = table->getAt(name.toOdString());
    return true;
}

int CKvPlotSettingsInternal::usePlotTransparency() const
{
    // The viewed object may be a separate instance carrying the id of one in the drawing. The
    // object found through the id takes precedence, and its answer is final even when it is -1.
    OdDbPlotSettingsPtr resident = OdDbPlotSettings::cast(m_settings->objectId().openObject(OdDb::kForRead));
    if (!resident.isNull())
        return plotTransparencyOf(resident.get());
    // An object outside any database is reported as having no recorded switch, without looking at
    // its extended data.
    if (!m_settings->database())
        return -1;
    return plotTransparencyOf(m_settings);
}

void CKvPlotSettingsInternal::setUsePlotTransparency(bool use) const
{
    OdResBufPtr chain = plotTransparencyData(use);
    // Follows the same preference as the getter, but opens for writing because the extended data
    // is about to change.
    OdDbPlotSettingsPtr resident = OdDbPlotSettings::cast(m_settings->objectId().openObject(OdDb::kForWrite));
    if (!resident.isNull())
    {
        // The application is registered before the data is attached, since extended data refers to
        // its application by name.
        if (resident->database())
            ensurePlotTransparencyApp(resident->database());
        resident->setXData(chain.get());
        // Only the object in the drawing is changed; a separate viewed instance does not receive
        // the data.
        return;
    }
    // With no database there is no table to register the name in, so the data is attached without
    // registration.
    if (m_settings->database())
        ensurePlotTransparencyApp(m_settings->database());
    OdDbPlotSettingsImpl::setXDataUnchecked(m_settings, chain.get());
}
