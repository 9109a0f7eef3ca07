// The extents of drawables, for the SDK's view protocol: the vectoriser drawing into a
// context that only keeps the box of what reaches it.
#include "KvExtentsContext.h"
#include "KvRenderTestSupport.h"
#include "KvVectorizer.h"

#include "AbstractViewPE.h"
#include "EdCancel.h"

namespace
{
// The box of every point of every glyph's strokes and outlines, as the pass took it before
// text came as the hulls of its glyphs.
class AllGlyphPointsContext : public CKvExtentsContext
{
public:
    void textOut(const CKvTextRun& text) override { CKvGsMetafileContext::textOut(text); }
};

bool extentsOf(const OdGiDrawable* drawable, const OdGeMatrix3d& worldToOutput, OdGeExtents3d& extents,
               volatile bool* abortFlag, bool boundsOnly)
{
    CKvExtentsContext boundsContext;
    AllGlyphPointsContext fullContext;
    CKvExtentsContext& context = boundsOnly ? boundsContext : fullContext;
    CKvVectorizer vectorizer(context, worldToOutput, false);
    // A fixed tessellation: the output scale says nothing about the drawing's size here.
    vectorizer.SetFixedCircleSegments(256);
    // The same box as every point drawn, up to rounding (some 1e-15 of the drawing's size,
    // far below the millionth that the box may move by), for a fraction of the work.
    vectorizer.SetBoundsOnly(boundsOnly ? &context : nullptr);
    vectorizer.SetAbort(abortFlag, nullptr);
    try
    {
        vectorizer.Draw(drawable);
    }
    catch (const OdEdCancel&)
    {
        return false;
    }
    extents = context.Box();
    return extents.isValidExtents();
}

bool drawableExtents(const OdGiDrawable* drawable, const OdGeMatrix3d& worldToOutput, OdGeExtents3d& extents,
                     volatile bool* abortFlag)
{
    return extentsOf(drawable, worldToOutput, extents, abortFlag, true);
}

struct Registration
{
    Registration() { odgiSetExtentsFunc(&drawableExtents); }
};
const Registration g_registration;
} // namespace

bool KvRenderTest::fullVectoriserExtents(const OdGiDrawable* drawable, const OdGeMatrix3d& worldToOutput,
                                         OdGeExtents3d& extents, volatile bool* abortFlag)
{
    return extentsOf(drawable, worldToOutput, extents, abortFlag, false);
}
