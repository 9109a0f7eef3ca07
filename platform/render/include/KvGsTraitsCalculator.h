#pragma once

#include "CmColor.h"
#include "ColorMapping.h"
#include "DbLineWeight.h"

// The traits an entity is drawn with, as the vectoriser resolves them: ByLayer and ByBlock
// replaced by the layer's and the block reference's values.
struct CKvDrawTraits
{
    OdCmEntityColor color{OdCmEntityColor::kByACI}; // an index 1..255 or a true colour
    OdDb::LineWeight lineWeight = OdDb::kLnWt025;   // a standard lineweight (not ByLayer/ByBlock)
    bool operator==(const CKvDrawTraits& o) const { return color == o.color && lineWeight == o.lineWeight; }
    bool operator!=(const CKvDrawTraits& o) const { return !(*this == o); }
};

// The traits part of a draw context: the current traits and their effective values.
class CKvGsTraitsCalculator
{
public:
    CKvGsTraitsCalculator();
    virtual ~CKvGsTraitsCalculator();

    const CKvDrawTraits& GetTraits() const { return m_traits; }
    // The entity colour: an index or a true colour.
    OdCmEntityColor GetEffectiveEntityColor() const { return m_traits.color; }
    // The colour as red, green, blue: from the palette for an index, else the true colour.
    ODCOLORREF GetEffectiveColor() const;
    // The colour as a palette index: the index itself, or the nearest palette colour of a
    // true colour (for outputs that know indices only).
    int GetEffectiveColorIndex() const;
    OdDb::LineWeight GetEffectiveLineWeight() const { return m_traits.lineWeight; }
    // The pen width in output units: the lineweight at the lineweight scale when
    // lineweights are printed, else 0 (the thinnest pen).
    double GetEffectivePenWidth() const;

    void SetTraitsPalette(const ODCOLORREF* palette) { m_palette = palette; }
    void SetLineweightScale(bool printLineweights, double outputPerMM)
    {
        m_printLineweights = printLineweights;
        m_outputPerMM = outputPerMM;
    }
    bool PrintsLineweights() const { return m_printLineweights; }
    // A factor on every pen width drawn (1 unless set); BeginUpdate leaves it alone.
    void SetLineWeightScale(double factor) { m_lineWeightFactor = factor; }
    double GetLineWeightScale() const { return m_lineWeightFactor; }

protected:
    // Stores the traits; true when they changed.
    bool SetTraits(const CKvDrawTraits& traits);

private:
    CKvDrawTraits m_traits;
    const ODCOLORREF* m_palette;
    bool m_printLineweights = false;
    double m_outputPerMM = 0.0;
    double m_lineWeightFactor = 1.0;
};
