#ifndef KV_EXPORT_SLD_DEVICE_H
#define KV_EXPORT_SLD_DEVICE_H

#include "KvExportDefs.h"
#include "KvVectorizeDeviceImpl.h"

#include "KvGsMetafileContext.h"
#include "KvString.h"

#include <memory>

class CKvDCRectClipper;
class CKvExportSettings;
class CKvSlideWriter;
namespace KvSafeFile
{
class File;
}

// The draw context of a slide: takes the vectorised geometry in slide pixels (origin at the
// lower left, y up), clips it to the view's viewport and the slide's range and appends the
// records. Faces come in as triangles, curves and text as polylines.
class KVEXPORT_API CKvExportSLDViewDrawContext : public CKvGsMetafileContext
{
public:
    // The writer is the device's (null when the file could not be opened: nothing is drawn).
    CKvExportSLDViewDrawContext(CKvSlideWriter* writer, int slideWidth, int slideHeight);
    ~CKvExportSLDViewDrawContext() override;

    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
    void EndUpdate() override;
    void ClearBackground(ODCOLORREF) override {}
    void SetClipPath(int, const OdGePoint3d*) override {}
    void InvalidateContextTraits() override { m_traitsValid = false; }
    void SaveTraits() override;
    void OnTraitsModified() override {}
    void OnTraitsModifiedEx() override;
    void DrawOwnerDrawDc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                         const OdGiDrawable*) override
    {
    }

    void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override;
    void polylineOut(OdInt32 numPoints, const OdInt32* vertexIndexList) override;
    void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override;

    CKvSlideWriter* GetWriter() const { return m_writer; }
    // A plot turned upside down (180 or 270 degrees) is drawn turned on the slide.
    void SetUpsideDown(bool upsideDown) { m_upsideDown = upsideDown; }

    // The slide colour of an entity colour: its index, or for a true colour the closest
    // standard colour on the slide's dark background.
    static int SlideColorIndex(const OdCmEntityColor& color);

private:
    // Colour record first; false when there is nowhere to write.
    bool prepareOutput();

    CKvSlideWriter* m_writer; // not owned
    int m_slideWidth;
    int m_slideHeight;
    bool m_upsideDown = false;
    bool m_traitsValid = false;
    CKvDCRectClipper* m_clipper = nullptr; // owned, made on the first BeginUpdate
};

// Writes the current layout of a job's drawing as a slide file: one life per Save: sized to
// the job's paper in pixels, the layout set up, one update (file, header, records, end
// word), the layout destroyed. Lives on the caller's stack.
class KVEXPORT_API CKvExportSLDDevice : public CKvVectorizeDeviceImpl<CKvVectorizeDevice>
{
public:
    CKvExportSLDDevice();
    ~CKvExportSLDDevice() override;

    void addRef() override {}
    void release() override {}

    CKvViewDrawContext* CreateDrawContext(int, void*, int) const override;
    void BeginDeviceUpdate() override;
    void EndDeviceUpdate() override;

    // Writes the slide file that the job names. False, with a user's existing file kept and
    // the reason in ErrorText, when there is no paper or resolution to size the slide, the
    // slide would be larger than the format holds (32767 pixels a side), or the file cannot
    // be written. The file is written under a temporary name and renamed when complete.
    bool Save(const CKvExportSettings* settings);
    const CKvString& ErrorText() const { return m_error; }

private:
    std::unique_ptr<KvSafeFile::File> m_file;
    std::unique_ptr<CKvSlideWriter> m_writer;
    CKvString m_fileName;
    OdUInt16 m_width = 0;
    OdUInt16 m_height = 0;
    double m_aspectRatio = 0.0;
    bool m_upsideDown = false;
    bool m_written = false;
    CKvString m_error;
};

#endif
