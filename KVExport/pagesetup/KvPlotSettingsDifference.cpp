/*
 * Compares two page setups value by value and reports the result as a bit mask, one bit for each
 * kind of value that differs. difference() reads both sides through their getters, so setups of
 * different storage kinds can be compared, and feeds each pair to a MaskBuilder that gathers the
 * bits. Equality is simply an empty mask. Most values are compared exactly; the paper image origin
 * has a tolerance and the print style switch a rule of its own. That rule looks at one side only,
 * so swapping the two setups can change the answer.
 */
#include "KvPlotSettingsBase.h"

#include "Ge/GeTol.h"

#include <cmath>

namespace
{
// Bits of the change mask, in getter order. Bit 2 is never set; bits above 34 stay clear.
enum ChangeBit
{
    kSystemPrinterNameBit = 0,
    kSystemPaperNameBit = 1,
    kPaperUnitsBit = 3,
    kPaperWidthBit = 4,
    kPaperHeightBit = 5,
    kTopMarginBit = 6,
    kRightMarginBit = 7,
    kBottomMarginBit = 8,
    kLeftMarginBit = 9,
    kUseStdScaleBit = 10,
    kScaleTypeBit = 11,
    kScaleFactorBit = 12,
    kNumeratorBit = 13,
    kDenominatorBit = 14,
    kScaleLineweightsBit = 15,
    kPlotTypeBit = 16,
    kViewNameBit = 17,
    kWindowBit = 18,
    kCurrentStylesheetBit = 19,
    kShadePlotBit = 20,
    kShadePlotResLevelBit = 21,
    kShadePlotCustomDpiBit = 22,
    kRotationBit = 23,
    kCenteredBit = 24,
    kOffsetBit = 25,
    kPaperImageOriginBit = 26,
    kUsePrintStylesBit = 27,
    kUseLineWeightsBit = 28,
    kPrintSheetLastBit = 29,
    kHideGeometryBit = 30,
    kPrintToFileBit = 31,
    kNumberOfCopiesBit = 32,
    kPrintStampBit = 33,
    kPlotTransparencyBit = 34
};

// Starts from an empty mask and only ever adds bits, so the order of the comparisons does not
// affect the result.
class MaskBuilder
{
public:
    // Exact comparison: a NaN on either side counts as a difference.
    template <class T> void compare(const T& theirs, const T& ours, ChangeBit bit)
    {
        if (!(theirs == ours))
            set(bit);
    }
    // Overload resolution prefers this non-template version for strings, so they are tested
    // through CKvString::compare and not through an operator.
    void compare(const CKvString& theirs, const CKvString& ours, ChangeBit bit)
    {
        if (theirs.compare(ours) != 0)
            set(bit);
    }
    // The 1 is converted to Values before the shift because the bits run up to 34, past the width
    // of a 32-bit int. Bit 3, for example, adds 8 to the mask.
    void set(ChangeBit bit) { m_mask |= CKvPlotSettingsBase::Values(1) << bit; }
    CKvPlotSettingsBase::Values mask() const { return m_mask; }

private:
    CKvPlotSettingsBase::Values m_mask = 0;
};

bool offsetsDiffer(const CKvPlotSettingsBase::Offset& a, const CKvPlotSettingsBase::Offset& b)
{
    return !(a.x == b.x) || !(a.y == b.y);
}

// Corners are compared in their stored order: (0,0)-(10,5) and (10,5)-(0,0) enclose the same area
// yet count as different.
bool windowsDiffer(const CKvPlotSettingsBase::Window& a, const CKvPlotSettingsBase::Window& b)
{
    return !(a.x1 == b.x1) || !(a.y1 == b.y1) || !(a.x2 == b.x2) || !(a.y2 == b.y2);
}
} // namespace

CKvPlotSettingsBase::Values CKvPlotSettingsBase::difference(const CKvPlotSettingsBase& other)
{
    MaskBuilder m;
    m.compare(other.systemPrinterName(), systemPrinterName(), kSystemPrinterNameBit);
    m.compare(other.systemPaperName(), systemPaperName(), kSystemPaperNameBit);
    m.compare(other.paperUnits(), paperUnits(), kPaperUnitsBit);
    m.compare(other.paperWidth(), paperWidth(), kPaperWidthBit);
    m.compare(other.paperHeight(), paperHeight(), kPaperHeightBit);
    m.compare(other.topMargin(), topMargin(), kTopMarginBit);
    m.compare(other.rightMargin(), rightMargin(), kRightMarginBit);
    m.compare(other.bottomMargin(), bottomMargin(), kBottomMarginBit);
    m.compare(other.leftMargin(), leftMargin(), kLeftMarginBit);
    m.compare(other.useStdScale(), useStdScale(), kUseStdScaleBit);
    m.compare(other.scaleType(), scaleType(), kScaleTypeBit);
    m.compare(other.scaleFactor(), scaleFactor(), kScaleFactorBit);
    m.compare(other.numerator(), numerator(), kNumeratorBit);
    m.compare(other.denominator(), denominator(), kDenominatorBit);
    m.compare(other.scaleLineweights(), scaleLineweights(), kScaleLineweightsBit);
    m.compare(other.plotType(), plotType(), kPlotTypeBit);
    m.compare(other.viewName(), viewName(), kViewNameBit);
    if (windowsDiffer(other.window(), window()))
        m.set(kWindowBit);
    m.compare(other.currentStylesheet(), currentStylesheet(), kCurrentStylesheetBit);
    m.compare(other.shadePlot(), shadePlot(), kShadePlotBit);
    m.compare(other.shadePlotResLevel(), shadePlotResLevel(), kShadePlotResLevelBit);
    m.compare(other.shadePlotCustomDPI(), shadePlotCustomDPI(), kShadePlotCustomDpiBit);
    m.compare(other.rotation(), rotation(), kRotationBit);
    m.compare(other.centered(), centered(), kCenteredBit);
    // One bit stands for both forms of the offset, so a caller cannot tell from the mask which of
    // them changed.
    if (offsetsDiffer(other.relativeOffset(), relativeOffset()) || offsetsDiffer(other.offset(), offset()))
        m.set(kOffsetBit);
    if (!other.paperImageOrigin().isEqualTo(paperImageOrigin(), OdGeContext::gTol))
        m.set(kPaperImageOriginBit);
    // The other page setup having print styles on without a style sheet is no change.
    if (other.usePrintStyles() != usePrintStyles() &&
        !(other.usePrintStyles() && other.currentStylesheet().isEmpty()))
        m.set(kUsePrintStylesBit);
    m.compare(other.useLineWeights(), useLineWeights(), kUseLineWeightsBit);
    m.compare(other.printSheetLast(), printSheetLast(), kPrintSheetLastBit);
    m.compare(other.hideGeometry(), hideGeometry(), kHideGeometryBit);
    m.compare(other.printToFile(), printToFile(), kPrintToFileBit);
    m.compare(other.numberOfCopies(), numberOfCopies(), kNumberOfCopiesBit);
    m.compare(other.printStamp(), printStamp(), kPrintStampBit);
    // CKvPlotSettingsImpl answers -1 while nothing is recorded, so unrecorded and switched off (0)
    // count as different.
    m.compare(other.usePlotTransparency(), usePlotTransparency(), kPlotTransparencyBit);
    return m.mask();
}

// The name, the model flag, the database and the display of print styles take no part in
// difference(), so setups that differ only in these are equal.
bool CKvPlotSettingsBase::operator==(const CKvPlotSettingsBase& other)
{
    return difference(other) == 0;
}

// Sum of the distances along the two axes, not the straight-line distance: (1,2) and (4,6) give 3
// + 4 = 7, not 5.
double diff(double x1, double y1, double x2, double y2)
{
    return std::fabs(x1 - x2) + std::fabs(y1 - y2);
}
