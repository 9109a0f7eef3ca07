/*
 * Keeps the current draw traits and works out from them, anew at each call, the colour, palette
 * index and pen width to draw with.
 */
#include "KvGsTraitsCalculator.h"

CKvGsTraitsCalculator::CKvGsTraitsCalculator() : m_palette(odcmAcadDarkPalette())
{
    m_traits.color.setColorIndex(7);
}

CKvGsTraitsCalculator::~CKvGsTraitsCalculator() = default;

ODCOLORREF CKvGsTraitsCalculator::GetEffectiveColor() const
{
    if (m_traits.color.isByColor())
        return ODRGB(m_traits.color.red(), m_traits.color.green(), m_traits.color.blue());
    const int index = m_traits.color.colorIndex();
    // Indexes outside 1 to 255 are drawn as 7; the mask clears the high byte, leaving the three
    // colour bytes.
    return m_palette[index >= 1 && index <= 255 ? index : 7] & 0x00FFFFFF;
}

int CKvGsTraitsCalculator::GetEffectiveColorIndex() const
{
    if (m_traits.color.isByColor())
        return odcmNearestColorIndex(GetEffectiveColor(), m_palette);
    const int index = m_traits.color.colorIndex();
    return index >= 1 && index <= 255 ? index : 7;
}

double CKvGsTraitsCalculator::GetEffectivePenWidth() const
{
    if (!m_printLineweights || !(m_outputPerMM > 0))
        return 0.0;
    // Hundredths of a millimetre to output units: a weight of 25 at 10 units per millimetre and
    // factor 1 gives 2.5.
    return m_traits.lineWeight / 100.0 * m_outputPerMM * m_lineWeightFactor;
}

bool CKvGsTraitsCalculator::SetTraits(const CKvDrawTraits& traits)
{
    if (traits == m_traits)
        return false;
    m_traits = traits;
    return true;
}
