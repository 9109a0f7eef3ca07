// The print stamp: a line of facts about the plot that raster devices paint into a corner of
// the printable area after all drawing.

#include "KvPlotterBase.h"

#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotstampSettings.h"

#include "DbLayout.h"
#include "KvPrintStampSettings.h"
#include "KvScaleList.h"
#include "KvSheetSetInterface.h"
#include "KvSystemServices.h"
#include "KvUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace
{
// Callers check the result for null. Placement then falls back to horizontal, upright text at the
// bottom left, and neither stamp text nor painting results.
const KvPrintStampSettings* stampSettings()
{
    return GetKvSystemServices()->printStampSettings();
}

// Where the painter's origin goes for the placed text rectangle (x, y, w, h):
// (x + xw·w + xh·h, y + yw·w + yh·h), with the alignment flags and the turn in degrees.
struct CornerCase
{
    // Sums of Qt alignment values: 1 left, 2 right, 32 top, 64 bottom, so 33 is left and top, and
    // 66 is right and bottom. They apply in the turned text's own frame. An upside-down stamp at
    // the top left therefore uses 66, because after the half turn its bottom right end faces the
    // page corner.
    int flags;
    // Multipliers for the unturned width and height. A quarter turn swaps the sides the text
    // covers, so x can depend on the height and y on the width.
    int xw, xh, yw, yh;
    double angle;
};

// One corner's cases in the order: horizontal, horizontal upside down, vertical upside
// down, vertical.
typedef CornerCase CornerCases[4];

// For a rectangle at (10, 10) of 100 by 20, the vertical case puts the origin at (10, 110). Turned
// by -90 degrees, the text covers x 10 to 30 and y 10 to 110 and still touches the corner (10,
// 10).
const CornerCases kTopLeft = {
    {33, 0, 0, 0, 0, 0}, {66, 1, 0, 0, 1, 180}, {65, 0, 1, 0, 0, 90}, {34, 0, 0, 1, 0, -90}};
const CornerCases kTopRight = {
    {34, 0, 0, 0, 0, 0}, {65, 1, 0, 0, 1, 180}, {33, 1, 0, 0, 0, 90}, {66, 1, -1, 1, 0, -90}};
const CornerCases kBottomRight = {
    {66, 0, 0, 0, 0, 0}, {33, 1, 0, 0, 1, 180}, {34, 1, 0, -1, 1, 90}, {65, 1, -1, 0, 1, -90}};
const CornerCases kBottomLeft = {
    {65, 0, 0, 0, 0, 0}, {34, 1, 0, 0, 1, 180}, {66, 0, 1, -1, 1, 90}, {33, 0, 0, 0, 1, -90}};

void placeCorner(const CornerCases& cases, QPointF& position, double& angle, const QRectF& text, int& flags)
{
    const KvPrintStampSettings* settings = stampSettings();
    const bool vertical = settings && settings->orientation != 0;
    const bool upsideDown = settings && settings->upsideDown;
    // Vertical text has its upside-down case before its upright one, unlike horizontal text, so
    // this index and the order of the rows in all four tables must change together.
    const CornerCase& c = cases[vertical ? (upsideDown ? 2 : 3) : (upsideDown ? 1 : 0)];
    const double x = text.x(), y = text.y(), w = text.width(), h = text.height();
    position = QPointF(x + c.xw * w + c.xh * h, y + c.yw * w + c.yh * h);
    flags = c.flags;
    angle = c.angle;
}

OdDbDatabase* activeDatabase()
{
    const CKvDocument* document = ACTIVE_DOCUMENT();
    return document ? document->database() : nullptr;
}

QString formatReal(double value)
{
    return GetKvSystemServices()->formatReal(value, 2, -1, -1).toQString();
}

// The scale as the drawing's scale list names it, else as a ratio written by the host.
QString scaleText(double s)
{
    const CKvScaleList list(activeDatabase(), CKvObjectAnnotationContext::m_bXRefScales, false);
    for (const CKvScaleListEntry& entry : list.GetScaleList(CKvScaleList::kDrawingScales))
    {
        // Entries are compared as paper units over drawing units, so 1 to 50 matches s = 0.02. The
        // first match wins, the zero test guards the division, and the tolerance absorbs rounding.
        if (entry.drawingUnits != 0.0 && std::fabs(entry.paperUnits / entry.drawingUnits - s) <= 1e-10)
            return entry.name.toQString();
    }
    if (std::fabs(s - 1.0) <= 1e-10)
        return QStringLiteral("1:1");
    if (s > 1.0000000001)
        return QStringLiteral("%1:1").arg(formatReal(s));
    // Zero has no reciprocal, so it gives empty text before the division below. An unlisted 0.02
    // passes on and is written as 1 to the formatted value of 50.
    if (s == 0.0)
        return QString();
    return QStringLiteral("1:%1").arg(formatReal(1.0 / s));
}

// Empty text when no document is active or it has no database.
QString drawingName()
{
    const CKvDocument* document = ACTIVE_DOCUMENT();
    const OdDbDatabase* db = document ? document->database() : nullptr;
    return db ? QDir::toNativeSeparators(CKvString(db->getFilename()).toQString()) : QString();
}

// An id that opens to something other than a layout gives empty text, because the cast then yields
// null.
QString layoutName(const CKvExportSettings* job)
{
    OdDbObjectPtr object = job->GetLayoutId().openObject(OdDb::kForRead);
    OdDbLayoutPtr layout = OdDbLayout::cast(object.get());
    return layout.isNull() ? QString() : CKvString(layout->getLayoutName()).toQString();
}

// The sheet set decides while it is in charge; otherwise the stamp settings do.
bool stampEnabled(const KvPrintStampSettings& settings)
{
    const CKvSheetSetInterface* sheetSet = GetKvSheetSetInterface();
    if (sheetSet && sheetSet->isInCharge())
        return sheetSet->printStampOn();
    return settings.stampOn;
}
} // namespace

// Joins the switched-on fields in the fixed order of the tests below. A field without a value
// still takes its place, so a drawing name, a missing layout and a scale read "a.dwg, , 1:50";
// user text is left out when empty.
QString CKvPlotterBase::getPrintStamp(const CKvExportSettings* job) const
{
    const KvPrintStampSettings* settings = stampSettings();
    if (!settings || !job)
        return QString();
    // The page setup may be null; the device and paper fields then become empty entries.
    const OdDbPlotSettings* pageSetup = job->GetPlotSettings();
    QStringList fields;
    if (settings->drawingName)
        fields << drawingName();
    if (settings->layoutName)
        fields << layoutName(job);
    if (settings->dateTime)
        fields << QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    if (settings->loginName)
        fields << CKvUtilsBase::getUserName().toQString();
    if (settings->deviceName)
        fields << (pageSetup ? CKvString(pageSetup->getPlotCfgName()).toQString() : QString());
    if (settings->paperSize)
        fields << (pageSetup ? CKvString(pageSetup->getCanonicalMediaName()).toQString() : QString());
    if (settings->plotScale)
        fields << scaleText(job->GetScaleFactor());
    if (!settings->userText.isEmpty())
        fields << settings->userText.toQString();
    return fields.join(QStringLiteral(", "));
}

// The caller sets only the size of textRect; its position is overwritten here so that it touches
// the chosen corner of the area. The corner's table then works out the origin, angle and alignment
// from the moved rectangle, so the move must come first. Location 2 and any unlisted value mean
// bottom left.
void CKvPlotterBase::getLocation(QPointF& position, double& angle, QRectF& textRect, int& flags,
                                 const QRectF& area) const
{
    const KvPrintStampSettings* settings = stampSettings();
    const int location = settings ? settings->location : 2;
    const double x = area.x(), y = area.y(), w = area.width(), h = area.height();
    const double tw = textRect.width(), th = textRect.height();
    switch (location)
    {
    case 0:
        textRect.moveTo(x, y);
        getTopLeft(position, angle, textRect, flags);
        break;
    case 1:
        textRect.moveTo(x + w - tw, y);
        getTopRight(position, angle, textRect, flags);
        break;
    case 3:
        // In an area from (0, 0) to (1000, 600), text of 100 by 20 moves to (900, 580). If it is
        // vertical, the table puts the origin at (980, 600), and the turned text covers x 980 to
        // 1000 and y 500 to 600.
        textRect.moveTo(x + w - tw, y + h - th);
        getBottomRight(position, angle, textRect, flags);
        break;
    default:
        textRect.moveTo(x, y + h - th);
        getBottomLeft(position, angle, textRect, flags);
        break;
    }
}

void CKvPlotterBase::getTopLeft(QPointF& position, double& angle, QRectF& textRect, int& flags) const
{
    placeCorner(kTopLeft, position, angle, textRect, flags);
}

void CKvPlotterBase::getTopRight(QPointF& position, double& angle, QRectF& textRect, int& flags) const
{
    placeCorner(kTopRight, position, angle, textRect, flags);
}

void CKvPlotterBase::getBottomRight(QPointF& position, double& angle, QRectF& textRect, int& flags) const
{
    placeCorner(kBottomRight, position, angle, textRect, flags);
}

void CKvPlotterBase::getBottomLeft(QPointF& position, double& angle, QRectF& textRect, int& flags) const
{
    placeCorner(kBottomLeft, position, angle, textRect, flags);
}

// Works in device pixels throughout: it gathers the text, measures it, fits it to the area left
// inside the offsets, places it and paints it. Any missing precondition ends it before the painter
// is touched.
void CKvPlotterBase::PrintPrintStamp(QPainter* painter)
{
    const KvPrintStampSettings* settings = stampSettings();
    if (!painter || !settings || !stampEnabled(*settings))
        return;
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager || !CKvPlotstampSettings::isPrintStampPossible(manager->getCurrentConfig()))
        return;
    // The stamp needs the job: it is painted while the plot engine lends it to the device.
    const CKvExportSettings* job = GetExportSettings();
    if (!job)
        return;
    const QString text = getPrintStamp(job);

    double ox = settings->offsetXpx, oy = settings->offsetYpx, height = settings->heightPx;
    // Unless the unit is 2, the millimetre values replace the pixel ones. The horizontal offset
    // uses the x resolution, while the vertical offset and the text height use the y resolution,
    // since the two can differ.
    if (settings->units != 2)
    {
        const DPI dpi = job->GetDPI();
        ox = CKvExportSettings::ConvertUnits(settings->offsetXmm, OdDbPlotSettings::kMillimeters,
                                             OdDbPlotSettings::kPixels, dpi.x);
        oy = CKvExportSettings::ConvertUnits(settings->offsetYmm, OdDbPlotSettings::kMillimeters,
                                             OdDbPlotSettings::kPixels, dpi.y);
        height = CKvExportSettings::ConvertUnits(settings->heightMm, OdDbPlotSettings::kMillimeters,
                                                 OdDbPlotSettings::kPixels, dpi.y);
    }
    const QRectF page = job->GetPaper(OdDbPlotSettings::kPixels).page();
    // The offsets are taken off both sides: a page 1000 wide with an offset of 20 leaves 960.
    const QRectF area(page.x() + ox, page.y() + oy, page.width() - 2 * ox, page.height() - 2 * oy);

    QFont font(settings->fontName.toQString(), -1, -1, false);
    font.setPixelSize(static_cast<int>(height));
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(text);
    // QRect::right() is left + width - 1, so the 1 restores the full width; the height works the
    // same way.
    double textWidth = bounds.right() - bounds.left() + 1;
    double textHeight = bounds.bottom() - bounds.top() + 1;

    int lines = 1;
    if (!settings->singleLine)
    {
        // Vertical text runs along the height of the area, so that is the length it has to fit.
        const double available = settings->orientation != 0 ? area.height() : area.width();
        if (available > 0)
        {
            // Text 2500 wide in 1000 available needs 3 lines: the width is held at 1000 and the
            // height becomes three line heights plus three leadings. Without room the text stays
            // on one line.
            lines = static_cast<int>(std::ceil(textWidth / available));
            if (textWidth > available)
                textWidth = std::floor(available);
            if (lines > 1)
                textHeight = textHeight * lines + metrics.leading() * lines;
        }
    }

    int flags = Qt::AlignLeft | Qt::AlignBottom;
    double angle = 0.0;
    QPointF position;
    QRectF textRect(0, 0, textWidth, textHeight);
    getLocation(position, angle, textRect, flags, area);

    // The area is in page coordinates, so the clip must be set before the painter is moved and
    // turned; afterwards the same rectangle would land elsewhere.
    painter->setClipRect(area, Qt::ReplaceClip);
    painter->setFont(font);
    painter->translate(position);
    painter->rotate(angle);
    if (lines >= 2)
        flags |= Qt::TextWrapAnywhere;
    // The rectangle starts at (0, 0) because the translation already moved the origin to the
    // placed corner.
    painter->drawText(QRect(0, 0, static_cast<int>(textWidth), static_cast<int>(textHeight)), flags, text);
}
