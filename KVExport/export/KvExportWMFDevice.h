#ifndef KV_EXPORT_WMF_DEVICE_H
#define KV_EXPORT_WMF_DEVICE_H

#include "KvExport.h"
#include "KvExportDefs.h"
#include "KvVectorizeDeviceImpl.h"

#include "KvGsMetafileContext.h"
#include "KvViewDrawInfo.h"
#include "OdArray.h"

#include <QRect>

class CKvExportSettings;
class CKvExportWMFDevice;
class CKvGDIObjectsCache;

// A point of the platform's drawing surface, in its integer coordinates.
struct tagPOINT
{
    long x;
    long y;
};

// The draw context of the metafile device: it keeps the pen of each trait change and
// would paint into the device's platform drawing surface, which this platform does not
// have, so geometry only marks what is visible.
class KVEXPORT_API CKvExportWMFViewDrawContext : public CKvGsMetafileContext
{
public:
    explicit CKvExportWMFViewDrawContext(const CKvExportWMFDevice* device);
    ~CKvExportWMFViewDrawContext() override;

    // Takes the view's eye-to-screen matrix (or a stand-alone view's screen and projection)
    // as the output matrix and clips to the draw information's output rectangle.
    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
    // Pops the output rectangle's clip boundary.
    void EndUpdate() override;
    void OnTraitsModified() override;
    void polylineOut(OdInt32, const OdGePoint3d*) override {}
    void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* = 0) override;
    void shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList) override;
    void textOut(const CKvTextRun&) override {}
    void* GetDrawDC() const;

    const CKvGDIObjectsCache* GetObjectsCache() const { return m_cache; }

    // The outline points and the point counts of the geometry being painted.
    const OdArray<tagPOINT>& GetPoints() const { return m_points; }
    const OdArray<int>& GetCounts() const { return m_counts; }

private:
    OdArray<tagPOINT> m_points;
    OdArray<int> m_counts;
    CKvGDIObjectsCache* m_cache; // owned
    const CKvExportWMFDevice* m_device;
    bool m_clipPushed = false;
};

// The device of the metafile export (Windows metafile or enhanced metafile). The layout is
// vectorised, but this platform has no drawing surface for metafile records: no metafile is
// written and Save answers false. A user's existing file of that name is left as it is.
// Lives on the caller's stack.
class KVEXPORT_API CKvExportWMFDevice : public CKvVectorizeDeviceImpl<CKvVectorizeDevice>
{
public:
    enum _MetafileType
    {
        kEnhancedMetafile = 0,
        kWindowsMetafile = 1
    };

    CKvExportWMFDevice(OdDbDatabase* database, _MetafileType type);

    void addRef() override {}
    void release() override {}

    CKvViewDrawContext* CreateDrawContext(int, void*, int) const override;
    void BeginDeviceUpdate() override {}
    void EndDeviceUpdate() override { DestroyDrawDC(); }

    // False: no metafile is written on this platform. A job with a selection draws only the
    // selected objects, through one draw context on the job's active view; any other job
    // draws the drawing's current layout.
    bool Save(const CKvExportSettings* settings, CKvExport::_ExportFormat format);
    // The draw information for drawing the job's active viewport at the size: the drawing's
    // viewport takes over what the host's view shows; the given palette or the host's.
    CKvViewDrawInfo CreateDrawInfo(int width, int height, const CKvExportSettings& job,
                                   const unsigned int* palette) const;
    // Creates an empty file of the name when there is none; an existing file is not opened
    // for writing. False.
    bool DoSave(const CKvString& fileName);

    void SetRect(const QRect& rect) { m_rect = rect; }
    void SetExtraScaling(float scaling) { m_extraScaling = scaling; }
    float GetExtraScaling() const { return m_extraScaling; }
    OdDbDatabase* GetMainDatabase() const { return m_database; }
    void* GetEnhMetaFile() const { return m_enhMetafile; }
    void* GetWinMetaFile() const { return m_winMetafile; }
    virtual void* GetDrawDC() const { return m_drawDC; }
    void CreateDrawDC(void*) {}
    void DestroyDrawDC() { m_drawDC = nullptr; }
    _MetafileType GetMetafileType() const { return m_type; }
    CKvExport::_ExportFormat GetExportFormat() const { return m_format; }
    // The desktop's logical resolution, to each pointer given.
    static void GetLogicalDpi(int* x, int* y);

private:
    void drawSelection(const CKvExportSettings& settings);

    QRect m_rect;
    float m_extraScaling = 1.0f;
    CKvExport::_ExportFormat m_format = CKvExport::kEMF;
    void* m_drawDC = nullptr;
    void* m_enhMetafile = nullptr;
    void* m_winMetafile = nullptr;
    _MetafileType m_type;
    OdDbDatabase* m_database; // not owned
};

#endif
