/*
 * Reads and writes the plot settings of a database object through nothing but its id. Getters pass
 * a fallback and a lambda to readValue, which opens the object, runs the lambda and lets the
 * object go again. Setters take one of two main paths: writeValue, where success means that the
 * object opened, and throughValidator, where the validator's result decides. The validator pointer
 * is the one state shared between instances, and the constructors fetch it before a setter can
 * need it. Two getters in a row are two separate openings, so the object may change between them.
 */
#include "KvDbPlotSettings.h"

#include "KvPlotSettingsInternal.h"

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbPlotSettingsValidator.h"

#include <utility>

// Starting at null is what makes fetchValidator ask the host. The pointer is not owned: nothing
// here deletes it.
OdDbPlotSettingsValidator* CKvDbPlotSettings::m_validator = nullptr;

namespace
{
// Null when the id does not open; throws OdError_NotThatKindOfClass for an object of another
// class.
OdDbPlotSettingsPtr openSettings(const OdDbObjectId& id, OdDb::OpenMode mode)
{
    // Building the typed pointer from the untyped one does the class check, and it is this
    // conversion that throws. Nothing in the helpers below catches it, so an id of another class
    // makes getters and setters throw instead of answering their fallback or false.
    return OdDbPlotSettingsPtr(id.openObject(mode));
}

// R is deduced from the fallback and the getter's result has to fit it, so the fallback's type
// matters: 0.0 rather than 0 for a double, a typed null for a pointer. The getter must return a
// value that stands on its own, because the object is released when this function returns.
template <class R, class Getter> R readValue(const OdDbObjectId& id, R fallback, Getter getter)
{
    OdDbPlotSettingsPtr settings = openSettings(id, OdDb::kForRead);
    return settings.isNull() ? fallback : getter(*settings);
}

// True says only that the object opened and the setter ran; whatever the setter's call on the
// object returns is lost. Setters that need such a result, like setShadePlot, open the object
// themselves.
template <class Setter> bool writeValue(const OdDbObjectId& id, Setter setter)
{
    OdDbPlotSettingsPtr settings = openSettings(id, OdDb::kForWrite);
    if (settings.isNull())
        return false;
    setter(*settings);
    return true;
}

// True exactly when the validator takes the value.
template <class Validator, class Call>
bool throughValidator(Validator* validator, const OdDbObjectId& id, Call call)
{
    // Tested before the object is opened, so without a validator the object is never opened for
    // write.
    if (!validator)
        return false;
    OdDbPlotSettingsPtr settings = openSettings(id, OdDb::kForWrite);
    if (settings.isNull())
        return false;
    // The call receives a raw pointer that is valid only while settings lives, that is, until this
    // return. Results other than eOk all become false, so the caller does not learn the reason for
    // a refusal.
    return call(*validator, settings.get()) == eOk;
}

// Width, then height; zeros when the id does not open.
std::pair<double, double> paperSizeOf(const OdDbObjectId& id)
{
    return readValue(id, std::make_pair(0.0, 0.0),
                     [](const OdDbPlotSettings& s)
                     {
                         std::pair<double, double> size;
                         s.getPlotPaperSize(size.first, size.second);
                         return size;
                     });
}

// Numerator, then denominator; zeros when the id does not open.
std::pair<double, double> customScaleOf(const OdDbObjectId& id)
{
    return readValue(id, std::make_pair(0.0, 0.0),
                     [](const OdDbPlotSettings& s)
                     {
                         std::pair<double, double> scale;
                         s.getCustomPrintScale(scale.first, scale.second);
                         return scale;
                     });
}

// The values serve as indexes into the four-element array in marginOf, so they must stay within 0
// to 3 and distinct.
enum MarginSide
{
    kLeft,
    kBottom,
    kRight,
    kTop
};

double marginOf(const OdDbObjectId& id, MarginSide side)
{
    return readValue(id, 0.0,
                     [side](const OdDbPlotSettings& s)
                     {
                         double margins[4] = {0.0, 0.0, 0.0, 0.0};
                         // The SDK fills the margins in the order left, bottom, right, top.
                         // Indexing by name keeps each argument tied to its side: asking for kTop
                         // reads margins[3], which the fourth argument filled.
                         s.getPlotPaperMargins(margins[kLeft], margins[kBottom], margins[kRight],
                                               margins[kTop]);
                         return margins[side];
                     });
}
} // namespace

// --- construction ----------------------------------------------------------------------------

void CKvDbPlotSettings::fetchValidator()
{
    if (!m_validator)
        m_validator = hostValidator();
}

CKvDbPlotSettings::CKvDbPlotSettings(const OdDbObjectId& id) : m_id(id)
{
    fetchValidator();
}

// Keeps only the object id, not the reference, so the argument may go away afterwards. Settings
// that are not in a database have a null id; the handle then answers the getters' fallbacks and
// its setters store nothing.
CKvDbPlotSettings::CKvDbPlotSettings(const OdDbPlotSettings& settings) : m_id(settings.objectId())
{
    fetchValidator();
}

// The new handle points at the same database object, so a write through either one shows in both.
// The base is default-constructed because the id is the only state to carry over.
CKvDbPlotSettings::CKvDbPlotSettings(const CKvDbPlotSettings& other) : CKvPlotSettingsBase(), m_id(other.m_id)
{
    fetchValidator();
}

CKvDbPlotSettings::~CKvDbPlotSettings() = default;

// Rebinds this handle to the other's object and leaves both objects' values alone. The overload is
// chosen by the static type of the right-hand side: the same source seen as a CKvPlotSettingsBase
// has its values copied instead.
CKvDbPlotSettings& CKvDbPlotSettings::operator=(const CKvDbPlotSettings& other)
{
    m_id = other.m_id;
    return *this;
}

CKvDbPlotSettings& CKvDbPlotSettings::operator=(const CKvPlotSettingsBase& source)
{
    // Compares handles, not object ids: a second handle with the same id passes the test and its
    // values are copied onto the same object.
    if (this != &source)
        copyObject(source);
    return *this;
}

int CKvDbPlotSettings::storageType() const
{
    return kDrawing;
}

bool CKvDbPlotSettings::validated() const
{
    return true;
}

CKvDbPlotSettings::operator OdSmartPtr<OdDbPlotSettings>()
{
    return ref();
}

// Changes made through the returned pointer go past the validator and past this class's setters.
// Callers must test for null before using it.
OdSmartPtr<OdDbPlotSettings> CKvDbPlotSettings::ref()
{
    return openSettings(m_id, OdDb::kForWrite);
}

void CKvDbPlotSettings::rawAssign(const CKvPlotSettingsBase& source)
{
    // The source runs while this object is held open for write. The result is dropped, so when the
    // id does not open, the source is never asked to copy and the caller is not told.
    writeValue(m_id, [&](OdDbPlotSettings& s) { source.copy(s); });
}

// --- getters ---------------------------------------------------------------------------------

OdDbDatabase* CKvDbPlotSettings::database() const
{
    // The cast gives readValue a pointer type to deduce; a bare nullptr would make R
    // std::nullptr_t, which cannot carry the lambda's result.
    return readValue(m_id, static_cast<OdDbDatabase*>(nullptr),
                     [](const OdDbPlotSettings& s) { return s.database(); });
}

bool CKvDbPlotSettings::isModel() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.modelType(); });
}

CKvString CKvDbPlotSettings::name() const
{
    // The CKvString is built inside the lambda, while the object is still open, and the caller
    // gets its own text. The other name getters work the same way.
    return readValue(m_id, CKvString(),
                     [](const OdDbPlotSettings& s) { return CKvString(s.getPlotSettingsName()); });
}

CKvString CKvDbPlotSettings::systemPrinterName() const
{
    return readValue(m_id, CKvString(),
                     [](const OdDbPlotSettings& s) { return CKvString(s.getPlotCfgName()); });
}

CKvString CKvDbPlotSettings::systemPaperName() const
{
    return readValue(m_id, CKvString(),
                     [](const OdDbPlotSettings& s) { return CKvString(s.getCanonicalMediaName()); });
}

CKvString CKvDbPlotSettings::viewName() const
{
    return readValue(m_id, CKvString(),
                     [](const OdDbPlotSettings& s) { return CKvString(s.getPlotViewName()); });
}

CKvString CKvDbPlotSettings::currentStylesheet() const
{
    return readValue(m_id, CKvString(),
                     [](const OdDbPlotSettings& s) { return CKvString(s.getCurrentStyleSheet()); });
}

OdDbPlotSettings::PlotPaperUnits CKvDbPlotSettings::paperUnits() const
{
    // The fallback looks just like a stored kMillimeters, so the answer alone does not show
    // whether the object opened. The same holds for the other enum getters.
    return readValue(m_id, OdDbPlotSettings::kMillimeters,
                     [](const OdDbPlotSettings& s) { return s.plotPaperUnits(); });
}

double CKvDbPlotSettings::paperWidth() const
{
    return paperSizeOf(m_id).first;
}
double CKvDbPlotSettings::paperHeight() const
{
    return paperSizeOf(m_id).second;
}
double CKvDbPlotSettings::topMargin() const
{
    return marginOf(m_id, kTop);
}
double CKvDbPlotSettings::rightMargin() const
{
    return marginOf(m_id, kRight);
}
double CKvDbPlotSettings::bottomMargin() const
{
    return marginOf(m_id, kBottom);
}
double CKvDbPlotSettings::leftMargin() const
{
    return marginOf(m_id, kLeft);
}

bool CKvDbPlotSettings::useStdScale() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.useStandardScale(); });
}

OdDbPlotSettings::StdScaleType CKvDbPlotSettings::scaleType() const
{
    return readValue(m_id, OdDbPlotSettings::kScaleToFit,
                     [](const OdDbPlotSettings& s) { return s.stdScaleType(); });
}

double CKvDbPlotSettings::scaleFactor() const
{
    // The factor comes from the CKvPlotSettingsInternal helper, wrapped around the open object
    // just for this call, and not from dividing numerator() by denominator().
    return readValue(m_id, 0.0,
                     [](const OdDbPlotSettings& s) { return CKvPlotSettingsInternal(s).scaleFactor(); });
}

double CKvDbPlotSettings::numerator() const
{
    return customScaleOf(m_id).first;
}
double CKvDbPlotSettings::denominator() const
{
    return customScaleOf(m_id).second;
}

bool CKvDbPlotSettings::scaleLineweights() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.scaleLineweights(); });
}

OdDbPlotSettings::PlotType CKvDbPlotSettings::plotType() const
{
    return readValue(m_id, OdDbPlotSettings::kDisplay,
                     [](const OdDbPlotSettings& s) { return s.plotType(); });
}

CKvPlotSettingsBase::Window CKvDbPlotSettings::window() const
{
    return readValue(m_id, Window(),
                     [](const OdDbPlotSettings& s)
                     {
                         Window w;
                         // The four coordinates are filled in place as two corners, x1 and y1
                         // first, then x2 and y2; setWindow passes them back in the same order.
                         s.getPlotWindowArea(w.x1, w.y1, w.x2, w.y2);
                         return w;
                     });
}

OdDbPlotSettings::ShadePlotType CKvDbPlotSettings::shadePlot() const
{
    return readValue(m_id, OdDbPlotSettings::kAsDisplayed,
                     [](const OdDbPlotSettings& s) { return s.shadePlot(); });
}

OdDbPlotSettings::ShadePlotResLevel CKvDbPlotSettings::shadePlotResLevel() const
{
    return readValue(m_id, OdDbPlotSettings::kNormal,
                     [](const OdDbPlotSettings& s) { return s.shadePlotResLevel(); });
}

int CKvDbPlotSettings::shadePlotCustomDPI() const
{
    return readValue(m_id, 0,
                     [](const OdDbPlotSettings& s) { return static_cast<int>(s.shadePlotCustomDPI()); });
}

OdDbPlotSettings::PlotRotation CKvDbPlotSettings::rotation() const
{
    return readValue(m_id, OdDbPlotSettings::k0degrees,
                     [](const OdDbPlotSettings& s) { return s.plotRotation(); });
}

bool CKvDbPlotSettings::centered() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.plotCentered(); });
}

CKvPlotSettingsBase::Offset CKvDbPlotSettings::offset() const
{
    return readValue(m_id, Offset(),
                     [](const OdDbPlotSettings& s)
                     {
                         Offset o;
                         s.getPlotOrigin(o.x, o.y);
                         return o;
                     });
}

CKvPlotSettingsBase::Offset CKvDbPlotSettings::relativeOffset() const
{
    return offset();
}

OdGePoint2d CKvDbPlotSettings::paperImageOrigin() const
{
    return readValue(m_id, OdGePoint2d(),
                     [](const OdDbPlotSettings& s)
                     {
                         OdGePoint2d origin;
                         s.getPaperImageOrigin(origin);
                         return origin;
                     });
}

bool CKvDbPlotSettings::usePrintStyles() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.plotPlotStyles(); });
}

bool CKvDbPlotSettings::displayPrintStyles() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.showPlotStyles(); });
}

bool CKvDbPlotSettings::useLineWeights() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.printLineweights(); });
}

bool CKvDbPlotSettings::printSheetLast() const
{
    // Drawing the viewports first and printing the sheet last are the same choice, so the flag is
    // passed on without negation here and in setPrintSheetLast.
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.drawViewportsFirst(); });
}

bool CKvDbPlotSettings::hideGeometry() const
{
    return readValue(m_id, false, [](const OdDbPlotSettings& s) { return s.plotHidden(); });
}

int CKvDbPlotSettings::usePlotTransparency() const
{
    // The answer is an int so that -1 can mark an id that does not open, apart from what the
    // helper reports for an open object.
    return readValue(
        m_id, -1, [](const OdDbPlotSettings& s) { return CKvPlotSettingsInternal::plotTransparencyOf(&s); });
}

// --- direct setters --------------------------------------------------------------------------

void CKvDbPlotSettings::setDatabase(OdDbDatabase* database)
{
    if (!database)
        return;
    // The method has no result, so an id that does not open goes unnoticed by the caller.
    writeValue(m_id, [database](OdDbPlotSettings& s) { CKvPlotSettingsInternal(s).setDatabase(database); });
}

bool CKvDbPlotSettings::setModel(bool model)
{
    return writeValue(m_id, [model](OdDbPlotSettings& s) { s.setModelType(model); });
}

bool CKvDbPlotSettings::setName(const CKvString& name)
{
    // Must be read before the write below: the old name is the key for finding the dictionary
    // entry, and afterwards the object answers the new one. Renaming "A3" to "A4" needs "A3" at
    // the last step.
    const CKvString oldName = this->name();
    OdDbDatabase* db = nullptr;
    if (!writeValue(m_id,
                    [&](OdDbPlotSettings& s)
                    {
                        s.setPlotSettingsName(name.toOdString());
                        // Taken during the same opening, to save another one. The object is
                        // released again before the dictionary is opened.
                        db = s.database();
                    }))
        return false;
    if (!db)
        return false;
    // Passing true creates the dictionary when the drawing has none, and cast gives null rather
    // than throwing if the id leads to something else.
    OdDbDictionaryPtr dictionary =
        OdDbDictionary::cast(db->getPlotSettingsDictionaryId(true).openObject(OdDb::kForWrite));
    // A false from here comes after the object has been renamed, unlike the false for an id that
    // did not open, where nothing changed.
    return !dictionary.isNull() && dictionary->setName(oldName.toOdString(), name.toOdString());
}

bool CKvDbPlotSettings::setScaleLineweights(bool scale)
{
    return writeValue(m_id, [scale](OdDbPlotSettings& s) { s.setScaleLineweights(scale); });
}

bool CKvDbPlotSettings::setShadePlot(OdDbPlotSettings::ShadePlotType type)
{
    OdDbPlotSettingsPtr settings = openSettings(m_id, OdDb::kForWrite);
    // Does not use writeValue because this SDK setter reports a result, and a refused type has to
    // come back as false.
    return !settings.isNull() && settings->setShadePlot(type) == eOk;
}

bool CKvDbPlotSettings::setShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel level)
{
    return writeValue(m_id, [level](OdDbPlotSettings& s) { s.setShadePlotResLevel(level); });
}

bool CKvDbPlotSettings::setShadePlotCustomDPI(int dpi)
{
    // Masking first makes the narrowing plain for negative and large input alike: 300 stays 300,
    // 70000 becomes 4464, and 40000 is stored as -25536. There is no range check, so the caller
    // still gets true for such values.
    const OdInt16 stored = static_cast<OdInt16>(static_cast<OdUInt16>(dpi & 0xFFFF));
    return writeValue(m_id, [stored](OdDbPlotSettings& s) { s.setShadePlotCustomDPI(stored); });
}

bool CKvDbPlotSettings::setPaperImageOrigin(OdGePoint2d origin)
{
    return writeValue(m_id, [origin](OdDbPlotSettings& s) { s.setPaperImageOrigin(origin); });
}

bool CKvDbPlotSettings::setUsePrintStyles(bool use)
{
    return writeValue(m_id, [use](OdDbPlotSettings& s) { s.setPlotPlotStyles(use); });
}

bool CKvDbPlotSettings::setDisplayPrintStyles(bool display)
{
    return writeValue(m_id, [display](OdDbPlotSettings& s) { s.setShowPlotStyles(display); });
}

bool CKvDbPlotSettings::setUseLineWeights(bool use)
{
    return writeValue(m_id, [use](OdDbPlotSettings& s) { s.setPrintLineweights(use); });
}

bool CKvDbPlotSettings::setPrintSheetLast(bool last)
{
    return writeValue(m_id, [last](OdDbPlotSettings& s) { s.setDrawViewportsFirst(last); });
}

bool CKvDbPlotSettings::setHideGeometry(bool hide)
{
    return writeValue(m_id, [hide](OdDbPlotSettings& s) { s.setPlotHidden(hide); });
}

bool CKvDbPlotSettings::setScaleFactor(double factor)
{
    OdDbPlotSettingsPtr settings = openSettings(m_id, OdDb::kForRead);
    return !settings.isNull() && CKvPlotSettingsInternal(*settings).setScaleFactor(factor);
}

bool CKvDbPlotSettings::setRelativeOffset(Offset offset)
{
    // Must stay the counterpart of relativeOffset(), which answers offset(); a conversion added to
    // only one of them would break reading back what was set.
    return setOffset(offset);
}

// Can be const because the handle itself does not change; the flag is stored as extended data on
// the database object.
void CKvDbPlotSettings::setUsePlotTransparency(bool use) const
{
    OdDbDatabase* db = m_id.database();
    if (!db)
        return;
    // Comes before the write because extended data must belong to an application name registered
    // in the same database.
    CKvPlotSettingsInternal::ensurePlotTransparencyApp(db);
    OdResBufPtr data = CKvPlotSettingsInternal::plotTransparencyData(use);
    // The buffer is held by data in this scope, so it outlives the call that receives its raw
    // pointer.
    writeValue(m_id, [&data](OdDbPlotSettings& s) { s.setXData(data.get()); });
}

// --- setters through the host's validator ----------------------------------------------------

bool CKvDbPlotSettings::setSystemPrinterName(const CKvString& name)
{
    // The validator takes the printer and the paper in one call. Only the printer name is supplied
    // here; the paper has its own setter, setSystemPaperName.
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotCfgName(s, name.toOdString(), OdString()); });
}

bool CKvDbPlotSettings::setSystemPaperName(const CKvString& canonicalName)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setCanonicalMediaName(s, canonicalName.toOdString()); });
}

bool CKvDbPlotSettings::setPaperUnits(OdDbPlotSettings::PlotPaperUnits units)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotPaperUnits(s, units); });
}

bool CKvDbPlotSettings::setUseStdScale(bool use)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setUseStandardScale(s, use); });
}

bool CKvDbPlotSettings::setScaleType(OdDbPlotSettings::StdScaleType type)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setStdScaleType(s, type); });
}

bool CKvDbPlotSettings::setCustomPrintScale(double numerator, double denominator)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setCustomPrintScale(s, numerator, denominator); });
}

bool CKvDbPlotSettings::setPlotType(OdDbPlotSettings::PlotType type)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotType(s, type); });
}

bool CKvDbPlotSettings::setViewName(const CKvString& name)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotViewName(s, name.toOdString()); });
}

bool CKvDbPlotSettings::setWindow(Window window)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotWindowArea(s, window.x1, window.y1, window.x2, window.y2); });
}

bool CKvDbPlotSettings::setCurrentStylesheet(const CKvString& name)
{
    // Translated in this direction only: currentStylesheet() returns the stored name as it is and
    // does not turn an empty one back into the shown text.
    const CKvString stored = name.compare(shownNoneDevice()) == 0 ? CKvString() : name;
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setCurrentStyleSheet(s, stored.toOdString()); });
}

bool CKvDbPlotSettings::setRotation(OdDbPlotSettings::PlotRotation rotation)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotRotation(s, rotation); });
}

bool CKvDbPlotSettings::setCentered(bool centered)
{
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotCentered(s, centered); });
}

bool CKvDbPlotSettings::setOffset(Offset offset)
{
    // Passes x and y on without regard to rotation, matching offset(), which reads the same stored
    // origin.
    return throughValidator(m_validator, m_id,
                            [&](OdDbPlotSettingsValidator& v, OdDbPlotSettings* s)
                            { return v.setPlotOrigin(s, offset.x, offset.y); });
}

bool CKvDbPlotSettings::setMargins(double left, double top, double right, double bottom)
{
    // Setting margins needs the extended interface. If the host's validator does not offer it, the
    // cast gives null and throughValidator answers false without opening the object. The smart
    // pointer keeps the interface alive during the call.
    OdDbPlotSettingsValidator2Ptr validator = OdDbPlotSettingsValidator2::cast(m_validator);
    return throughValidator(validator.get(), m_id,
                            [&](OdDbPlotSettingsValidator2& v, OdDbPlotSettings* s)
                            { return v.setPlotPaperMargins(s, left, top, right, bottom); });
}

bool CKvDbPlotSettings::setPaperSize(double width, double height)
{
    // Takes the same route as setMargins, so a validator with only the basic interface makes this
    // return false too.
    OdDbPlotSettingsValidator2Ptr validator = OdDbPlotSettingsValidator2::cast(m_validator);
    return throughValidator(validator.get(), m_id,
                            [&](OdDbPlotSettingsValidator2& v, OdDbPlotSettings* s)
                            { return v.setPlotPaperSize(s, width, height); });
}
