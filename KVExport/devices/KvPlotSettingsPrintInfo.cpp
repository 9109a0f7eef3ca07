// Carries a page setup into the platform's print information object and back. The platform
// object holds only printer, paper, orientation, margins, pagination and copies; every other
// value travels in a side dictionary kept for each print information object.

#include "KvPlotSettingsBase.h"

#include "KvObjCMessage.h"

#include <AppKit/AppKit.h>
#include <ApplicationServices/ApplicationServices.h>

#include <QMutexLocker>

#include <atomic>
#include <mutex>
#include <vector>

QMutex g_PlotSettingsMutex;
std::map<const NSPrintInfo*, CKvPlotSettingsBase::PrintInfoDictionary> CKvPlotSettingsBase::s_Dictionaries;

namespace
{
const char* const kPaperName = "PAPER_NAME";
const char* const kPaperWidth = "PAPER_WIDTH";
const char* const kPaperHeight = "PAPER_HEIGHT";
const char* const kOrientation = "ORIENTATION";
const char* const kInvertOrientation = "INVERT_ORIENTATION";
const char* const kPaperUnits = "PAPER_UNITS";
const char* const kUseStdScale = "USE_STD_SCALE";
const char* const kScaleType = "SCALE_TYPE";
const char* const kNumerator = "NUMERATOR";
const char* const kDenominator = "DENOMINATOR";
const char* const kScaleLineweights = "SCALE_LINEWEIGHTS";
const char* const kPlotType = "PLOT_TYPE";
const char* const kViewName = "VIEW_NAME";
const char* const kWindowXmin = "WINDOW_XMIN";
const char* const kWindowYmin = "WINDOW_YMIN";
const char* const kWindowXmax = "WINDOW_XMAX";
const char* const kWindowYmax = "WINDOW_YMAX";
const char* const kCurrentStylesheet = "CURRENT_STYLESHEET";
const char* const kShadePlot = "SHADE_PLOT";
const char* const kShadePlotResLevel = "SHADE_PLOT_RES_LEVEL";
const char* const kShadePlotCustomDpi = "SHADE_PLOT_CUSTOM_DPI";
const char* const kCentered = "CENTERED";
const char* const kOffsetX = "OFFSET_X";
const char* const kOffsetY = "OFFSET_Y";
const char* const kUsePrintStyles = "USE_PRINT_STYLES";
const char* const kUseLineWeights = "USE_LINE_WIEGHTS"; // spelled as stored by earlier releases
const char* const kPrintLastSheet = "PRINT_LAST_SHEET";
const char* const kHideGeometry = "HIDE_GEOMETRY";

QString copiesKey()
{
    return QString::fromUtf8(KvObjC::utf8(NSPrintCopies));
}

// --- the side dictionary lives exactly as long as its print information object -------------
//
// Each dictionary is tied to its object by an associated sentinel; when the object is
// deallocated the sentinel goes with it and takes the dictionary out of the map, so a new
// object that happens to get the same address starts with no stale values.
//
// An object may be freed while the lock is held (by this thread, inside a page-setup setter,
// or by the host, which can take the exported lock itself): the sentinel then only notes the
// address, and the next member to take the lock drops that dictionary before it looks any up.
// Objects freed after the library's statics are gone find the sentinels detached.

char s_sideValuesKey;

std::mutex s_freedLock; // guards s_freed only; nothing is called while it is held
std::vector<const NSPrintInfo*> s_freed;
// True from the library's start until its statics go; constant-initialised and trivially
// destructible, so it can be read at any time.
std::atomic<bool> s_alive{false};

// Drops the dictionaries of objects freed meanwhile. The caller holds g_PlotSettingsMutex.
void dropFreedDictionaries()
{
    std::vector<const NSPrintInfo*> freed;
    {
        std::lock_guard<std::mutex> lock(s_freedLock);
        freed.swap(s_freed);
    }
    for (const NSPrintInfo* owner : freed)
        CKvPlotSettingsBase::s_Dictionaries.erase(owner);
}

void sideValuesDealloc(id self, SEL)
{
    if (!s_alive.load())
        return;
    const NSPrintInfo* owner = *static_cast<const NSPrintInfo**>(object_getIndexedIvars(self));
    if (g_PlotSettingsMutex.tryLock())
    {
        dropFreedDictionaries();
        CKvPlotSettingsBase::s_Dictionaries.erase(owner);
        g_PlotSettingsMutex.unlock();
        return;
    }
    std::lock_guard<std::mutex> lock(s_freedLock);
    s_freed.push_back(owner);
}

// The library's statics end here first (defined after them, destroyed before them): the
// sentinels are detached from the objects that are still alive, so that none of them calls
// into the library afterwards.
struct SideValuesLifetime
{
    SideValuesLifetime() { s_alive.store(true); }
    ~SideValuesLifetime()
    {
        s_alive.store(false);
        if (!g_PlotSettingsMutex.tryLock())
            return;
        dropFreedDictionaries();
        for (const auto& entry : CKvPlotSettingsBase::s_Dictionaries)
            objc_setAssociatedObject(const_cast<NSPrintInfo*>(entry.first), &s_sideValuesKey, nil,
                                     OBJC_ASSOCIATION_RETAIN);
        CKvPlotSettingsBase::s_Dictionaries.clear();
        g_PlotSettingsMutex.unlock();
    }
};
SideValuesLifetime s_sideValuesLifetime;

// Takes the lock and drops the dictionaries of objects freed while it was held elsewhere.
class SideValuesLock
{
public:
    SideValuesLock() : m_lock(&g_PlotSettingsMutex) { dropFreedDictionaries(); }

private:
    QMutexLocker m_lock;
};

Class sideValuesClass()
{
    static Class cls = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       cls = objc_allocateClassPair(objc_lookUpClass("NSObject"), "KvPrintInfoSideValues", 0);
                       class_addMethod(cls, sel_registerName("dealloc"),
                                       reinterpret_cast<IMP>(&sideValuesDealloc), "v@:");
                       objc_registerClassPair(cls);
                   });
    return cls;
}

// Finds or makes the dictionary of a print information object. The caller holds the lock.
CKvPlotSettingsBase::PrintInfoDictionary& dictionaryOf(const NSPrintInfo* printInfo)
{
    auto found = CKvPlotSettingsBase::s_Dictionaries.find(printInfo);
    if (found != CKvPlotSettingsBase::s_Dictionaries.end())
        return found->second;

    id sentinel = class_createInstance(sideValuesClass(), sizeof(const NSPrintInfo*));
    *static_cast<const NSPrintInfo**>(object_getIndexedIvars(sentinel)) = printInfo;
    objc_setAssociatedObject(const_cast<NSPrintInfo*>(printInfo), &s_sideValuesKey, sentinel,
                             OBJC_ASSOCIATION_RETAIN);
    objc_release(sentinel);
    return CKvPlotSettingsBase::s_Dictionaries[printInfo];
}

// Unless the page setup's device is the none device, the print information's printer becomes
// the platform printer of that name. The stored name is compared, never the shown one, which
// is a translation.
void setPrinterOf(NSPrintInfo* printInfo, const CKvString& printerName)
{
    if (printerName.isEmpty() || printerName.compare(CKvString(L"None")) == 0)
        return;
    id name = KvObjC::string(printerName.toUtf8().c_str());
    id printer = KvObjC::send<id>(objc_getClass("NSPrinter"), "printerWithName:", name);
    KvObjC::send<void>(printInfo, "setPrinter:", printer);
}

bool copiesOf(NSPrintInfo* printInfo, UInt32& copies)
{
    void* settings = KvObjC::send<void*>(printInfo, "PMPrintSettings");
    return PMGetCopies(static_cast<PMPrintSettings>(settings), &copies) == noErr;
}

float toPoints(double millimetres)
{
    return static_cast<float>(millimetres / 25.399999618530273 * 72.0);
}

bool has(const CKvPlotSettingsBase::PrintInfoDictionary& dictionary, const char* key)
{
    auto found = dictionary.constFind(QString::fromLatin1(key));
    return found != dictionary.constEnd() && found->isValid() && !found->isNull();
}

QVariant valueOf(const CKvPlotSettingsBase::PrintInfoDictionary& dictionary, const char* key)
{
    return dictionary.value(QString::fromLatin1(key));
}

double doubleOr(const CKvPlotSettingsBase::PrintInfoDictionary& dictionary, const char* key, double fallback)
{
    return has(dictionary, key) ? valueOf(dictionary, key).toDouble() : fallback;
}
} // namespace

bool CKvPlotSettingsBase::copy(NSPrintInfo* printInfo)
{
    KvObjC::AutoreleasePool pool;
    SideValuesLock lock;

    setPrinterOf(printInfo, systemPrinterName());
    PrintInfoDictionary& dictionary = dictionaryOf(printInfo);
    auto put = [&dictionary](const char* key, const QVariant& value)
    { dictionary.insert(QString::fromLatin1(key), value); };

    const CKvString paper = systemPaperName();
    KvObjC::send<void>(printInfo, "setPaperName:", KvObjC::string(paper.toUtf8().c_str()));
    put(kPaperName, paper.toQString());

    const float width = toPoints(paperWidth());
    const float height = toPoints(paperHeight());
    if (width != 0.0f && height != 0.0f)
    {
        KvObjC::send<void>(printInfo, "setPaperSize:", NSSize{width, height});
        put(kPaperWidth, width);
        put(kPaperHeight, height);
    }

    KvObjC::send<void>(printInfo, "setLeftMargin:", CGFloat(0));
    KvObjC::send<void>(printInfo, "setRightMargin:", CGFloat(0));
    KvObjC::send<void>(printInfo, "setTopMargin:", CGFloat(0));
    KvObjC::send<void>(printInfo, "setBottomMargin:", CGFloat(0));

    const OdDbPlotSettings::PlotRotation turn = rotation();
    const bool straight = turn == OdDbPlotSettings::k0degrees || turn == OdDbPlotSettings::k180degrees;
    const bool tall = paperHeight() > paperWidth();
    const int orientation = (straight != tall) ? NSPaperOrientationLandscape : NSPaperOrientationPortrait;
    put(kOrientation, orientation);
    KvObjC::send<void>(printInfo, "setOrientation:", NSInteger(orientation));
    put(kInvertOrientation, turn == OdDbPlotSettings::k180degrees || turn == OdDbPlotSettings::k270degrees);

    UInt32 copies = 0;
    if (copiesOf(printInfo, copies))
        dictionary.insert(copiesKey(), static_cast<unsigned int>(copies));

    put(kPaperUnits, static_cast<int>(paperUnits()));
    put(kUseStdScale, useStdScale());
    put(kScaleType, static_cast<int>(scaleType()));
    put(kNumerator, numerator());
    put(kDenominator, denominator());
    put(kScaleLineweights, scaleLineweights());
    const OdDbPlotSettings::PlotType type = plotType();
    put(kPlotType, static_cast<int>(type));
    if (type == OdDbPlotSettings::kView)
        put(kViewName, viewName().toQString());
    if (type == OdDbPlotSettings::kWindow)
    {
        const Window area = window();
        put(kWindowXmin, area.x1);
        put(kWindowYmin, area.y1);
        put(kWindowXmax, area.x2);
        put(kWindowYmax, area.y2);
    }
    put(kCurrentStylesheet, currentStylesheet().toQString());
    put(kShadePlot, static_cast<int>(shadePlot()));
    put(kShadePlotResLevel, static_cast<int>(shadePlotResLevel()));
    put(kShadePlotCustomDpi, shadePlotCustomDPI());
    put(kCentered, centered());
    const Offset origin = offset();
    put(kOffsetX, origin.x);
    put(kOffsetY, origin.y);
    put(kUsePrintStyles, usePrintStyles());
    put(kUseLineWeights, useLineWeights());
    put(kPrintLastSheet, printSheetLast());
    put(kHideGeometry, hideGeometry());

    KvObjC::send<void>(printInfo, "setHorizontalPagination:", NSInteger(NSPrintingPaginationModeFit));
    KvObjC::send<void>(printInfo, "setVerticalPagination:", NSInteger(NSPrintingPaginationModeFit));
    return true;
}

bool CKvPlotSettingsBase::assign(const NSPrintInfo* printInfo)
{
    KvObjC::AutoreleasePool pool;
    SideValuesLock lock;
    NSPrintInfo* info = const_cast<NSPrintInfo*>(printInfo);

    id printer = KvObjC::send<id>(info, "printer");
    CKvString printerNameText = CKvString::fromUtf8(KvObjC::utf8(KvObjC::send<id>(printer, "name")));
    if (printerNameText.isEmpty())
        printerNameText = noneDevice;
    if (!setPrinterName(printerNameText))
        return false;

    const PrintInfoDictionary dictionary = dictionaryOf(printInfo);
    if (has(dictionary, kPaperName) &&
        !setSystemPaperName(CKvString(valueOf(dictionary, kPaperName).toString())))
        return false;

    if (has(dictionary, kOrientation))
    {
        const bool invert =
            has(dictionary, kInvertOrientation) && valueOf(dictionary, kInvertOrientation).toBool();
        const bool portrait = valueOf(dictionary, kOrientation).toInt() == NSPaperOrientationPortrait;
        const bool tall = paperHeight() > paperWidth();
        const int quarter = (portrait != tall) ? 1 : 0;
        if (!setRotation(static_cast<OdDbPlotSettings::PlotRotation>(2 * (invert ? 1 : 0) + quarter)))
            return false;
    }

    // Every value is applied; a refused one makes the answer false.
    bool allTaken = true;
    auto take = [&allTaken](bool taken) { allTaken = allTaken && taken; };
    if (dictionary.contains(copiesKey()) && dictionary.value(copiesKey()).isValid())
        take(setNumberOfCopies(dictionary.value(copiesKey()).toInt()));

    if (has(dictionary, kPaperUnits))
        take(setPaperUnits(
            static_cast<OdDbPlotSettings::PlotPaperUnits>(valueOf(dictionary, kPaperUnits).toInt())));
    if (has(dictionary, kScaleType))
        take(setScaleType(
            static_cast<OdDbPlotSettings::StdScaleType>(valueOf(dictionary, kScaleType).toInt())));
    const double scaleNumerator = doubleOr(dictionary, kNumerator, -1.0);
    if (scaleNumerator != -1.0 && has(dictionary, kDenominator))
        take(setCustomPrintScale(scaleNumerator, valueOf(dictionary, kDenominator).toDouble()));

    if (has(dictionary, kUseStdScale))
        take(setUseStdScale(valueOf(dictionary, kUseStdScale).toBool()));
    if (has(dictionary, kScaleLineweights))
        take(setScaleLineweights(valueOf(dictionary, kScaleLineweights).toBool()));
    if (has(dictionary, kPlotType))
        take(setPlotType(static_cast<OdDbPlotSettings::PlotType>(valueOf(dictionary, kPlotType).toInt())));

    const OdDbPlotSettings::PlotType type = plotType();
    if (type == OdDbPlotSettings::kView && has(dictionary, kViewName))
        take(setViewName(CKvString(valueOf(dictionary, kViewName).toString())));
    if (type == OdDbPlotSettings::kWindow)
    {
        // A corner that the dictionary lacks keeps the page setup's own value.
        const Window current = window();
        Window area;
        area.x1 = doubleOr(dictionary, kWindowXmin, current.x1);
        area.y1 = doubleOr(dictionary, kWindowYmin, current.y1);
        area.x2 = doubleOr(dictionary, kWindowXmax, current.x2);
        area.y2 = doubleOr(dictionary, kWindowYmax, current.y2);
        take(setWindow(area));
    }

    if (has(dictionary, kCurrentStylesheet))
        take(setCurrentStylesheet(CKvString(valueOf(dictionary, kCurrentStylesheet).toString())));
    if (has(dictionary, kShadePlot))
        take(setShadePlot(
            static_cast<OdDbPlotSettings::ShadePlotType>(valueOf(dictionary, kShadePlot).toInt())));
    if (has(dictionary, kShadePlotResLevel))
        take(setShadePlotResLevel(static_cast<OdDbPlotSettings::ShadePlotResLevel>(
            valueOf(dictionary, kShadePlotResLevel).toInt())));
    if (has(dictionary, kShadePlotCustomDpi))
        take(setShadePlotCustomDPI(valueOf(dictionary, kShadePlotCustomDpi).toInt()));
    if (has(dictionary, kCentered))
        take(setCentered(valueOf(dictionary, kCentered).toBool()));

    // The offset is always set as a whole; a coordinate that the dictionary lacks keeps the
    // page setup's own value.
    const Offset current = offset();
    take(setOffset(
        Offset{doubleOr(dictionary, kOffsetX, current.x), doubleOr(dictionary, kOffsetY, current.y)}));

    if (has(dictionary, kUsePrintStyles))
        take(setUsePrintStyles(valueOf(dictionary, kUsePrintStyles).toBool()));
    if (has(dictionary, kUseLineWeights))
        take(setUseLineWeights(valueOf(dictionary, kUseLineWeights).toBool()));
    if (has(dictionary, kPrintLastSheet))
        take(setPrintSheetLast(valueOf(dictionary, kPrintLastSheet).toBool()));
    if (has(dictionary, kHideGeometry))
        take(setHideGeometry(valueOf(dictionary, kHideGeometry).toBool()));
    return allTaken;
}

bool CKvPlotSettingsBase::update(NSPrintInfo* printInfo)
{
    KvObjC::AutoreleasePool pool;
    SideValuesLock lock;

    setPrinterOf(printInfo, systemPrinterName());
    PrintInfoDictionary& dictionary = dictionaryOf(printInfo);
    UInt32 copies = 1;
    if (copiesOf(printInfo, copies))
        dictionary.insert(copiesKey(), static_cast<unsigned int>(copies));
    return true;
}
