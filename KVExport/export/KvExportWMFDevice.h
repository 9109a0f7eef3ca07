#ifndef KV_EXPORT_WMF_DEVICE_H
#define KV_EXPORT_WMF_DEVICE_H

#include "KvExport.h"
#include "KvExportDefs.h"
#include "KvVectorizeDeviceImpl.h"

#include "KvGsMetafileContext.h"

#include <QRect>

class CKvExportSettings;
class CKvExportWMFDevice;
class CKvGDIObjectsCache;

// The draw context of the metafile device: it keeps the pen of each trait change and
// would paint into the device's platform drawing surface, which this platform does not
// have, so geometry only marks what is visible.
class KVEXPORT_API CKvExportWMFViewDrawContext : public CKvGsMetafileContext
{
public:
    explicit CKvExportWMFViewDrawContext(const CKvExportWMFDevice* device);
    ~CKvExportWMFViewDrawContext() override;

    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
    void OnTraitsModified() override;
    void polylineOut(OdInt32, const OdGePoint3d*) override {}
    void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* = 0) override;
    void shellOut(OdInt32 numLoops, const OdInt32* counts, const OdGePoint3d* vertexList) override;
    void textOut(const CKvTextRun&) override {}
    void* GetDrawDC() const;

    const CKvGDIObjectsCache* GetObjectsCache() const { return m_cache; }

private:
    CKvGDIObjectsCache* m_cache; // owned
    const CKvExportWMFDevice* m_device;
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

    // False: no metafile is written on this platform.
    bool Save(const CKvExportSettings* settings, CKvExport::_ExportFormat format);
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
