// The extents of drawables, for the SDK's view protocol: the vectoriser drawing into a
// context that only keeps the box of what reaches it.
#include "KvGsMetafileContext.h"
#include "KvRenderTestSupport.h"
#include "KvVectorizer.h"

#include "AbstractViewPE.h"
#include "EdCancel.h"

namespace
{
class ExtentsContext : public CKvGsMetafileContext
{
public:
    ExtentsContext() : CKvGsMetafileContext(true) { SetDisableSmallObjectsAsPoints(true); }
    void polylineOut(OdInt32 n, const OdGePoint3d* p) override
    {
        for (OdInt32 i = 0; i < n; ++i)
            m_box.addPoint(p[i]);
    }
    void polygonOut(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d*) override { polylineOut(n, p); }
    void shellOut(OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p) override
    {
        for (OdInt32 l = 0; l < loops; ++l)
        {
            polylineOut(counts[l], p);
            p += counts[l];
        }
    }
    OdGeExtents3d m_box;
};

bool extentsOf(const OdGiDrawable* drawable, const OdGeMatrix3d& worldToOutput, OdGeExtents3d& extents,
               volatile bool* abortFlag, bool boundsOnly)
{
    ExtentsContext context;
    CKvVectorizer vectorizer(context, worldToOutput, false);
    // A fixed tessellation: the output scale says nothing about the drawing's size here.
    vectorizer.SetFixedCircleSegments(256);
    // Arcs then hand over only the vertices of that tessellation that can be extreme: the
    // same box, up to the rounding of their angles (some 1e-15 of the arc's size, far below
    // the millionth of the drawing's size that the box may move by).
    vectorizer.SetBoundsOnly(boundsOnly);
    vectorizer.SetAbort(abortFlag, nullptr);
    try
    {
        vectorizer.Draw(drawable);
    }
    catch (const OdEdCancel&)
    {
        return false;
    }
    extents = context.m_box;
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
