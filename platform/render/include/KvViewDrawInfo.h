#pragma once

#include "ColorMapping.h"
#include "DbObjectId.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"
#include "Gs/GsDCRectDouble.h"

#include <array>

class CKvView;
class CKvVectorizeDevice;
class OdDbDatabase;

// What a draw context needs to draw one view: the view (or none), the output height and
// rectangle, the eye-to-output matrix (set by the context in its BeginUpdate), the world-
// to-eye matrix, the palette, the extents of interest and the lineweight scale.
class CKvViewDrawInfo
{
public:
    enum Flags
    {
        kPrintLineweights = 0x01, // pens get the entities' lineweights
        kPlotGeneration = 0x02,   // layers that do not plot are left out
        kScaleLineweights = 0x04,
        kSmallObjectsAsPoints = 0x08,
        kUnboundedExtents = 0x10,
    };

    CKvViewDrawInfo();

    // For a view of a device: the view's viewport as output rectangle, the device's height
    // as output height, the view's matrices, the device's palette and scale, and the flags
    // of the layout's page setup (lineweights) and of the drawing context (plot generation).
    void InitializeFromView(CKvView* view, CKvVectorizeDevice* device);
    // For a viewport record (a paper-space viewport or a viewport table record) without a
    // view: the output (0, height)-(width, 0) and the record's view, the field grown to the
    // output's shape. The flag is not read.
    void InitializeFromDbViewport(const OdDbObjectId& viewportId, int width, int height, bool flag);
    void InitializePalette(const ODCOLORREF* palette);

    // A camera of its own, for drawing entities of a view in a picture of another size (the
    // drag preview): the database of the view's viewport record; the view's device, palette
    // and matrices with the device's size as output size and the viewport's size as device
    // size (InitializeFromKvView); a new camera (InitializeView: world-to-eye matrix, field,
    // target, direction); a new output size, whose rectangle is (0, h)-(w, 0).
    void InitializeDatabase(const OdDbObjectId& viewportId);
    void InitializeFromKvView(const CKvView* view);
    void InitializeView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                        double fieldWidth, double fieldHeight, bool perspective);
    void InitializeOutputSize(double width, double height);
    OdDbDatabase* GetDatabase() const { return m_database; }
    // Output size and device size in pixels (width, height).
    OdGePoint2d GetOutputSize() const { return m_outputSize; }
    OdGePoint2d GetDeviceSize() const { return m_deviceSize; }
    // Whether the eye-to-output matrix was set by the caller rather than taken from a view.
    bool IsEyeToOutputGiven() const { return m_eyeToOutputGiven; }
    void SetEyeToOutputGiven(bool given) { m_eyeToOutputGiven = given; }

    CKvView* GetView() const { return m_view; }
    void SetView(CKvView* view) { m_view = view; }
    double GetOutputHeight() const { return m_outputHeight; }
    void SetOutputHeight(double height) { m_outputHeight = height; }
    const OdGsDCRectDouble& GetOutputRect() const { return m_outputRect; }
    void SetOutputRect(const OdGsDCRectDouble& rect) { m_outputRect = rect; }
    const OdGeMatrix3d& GetEyeToOutputMatrix() const { return m_eyeToOutput; }
    void SetEyeToOutputMatrix(const OdGeMatrix3d& m) const { m_eyeToOutput = m; }
    const OdGeMatrix3d& GetWorldToEyeMatrix() const { return m_worldToEye; }
    void SetWorldToEyeMatrix(const OdGeMatrix3d& m) { m_worldToEye = m; }
    // The view's size in eye units (field width and height).
    double GetViewWidth() const { return m_viewWidth; }
    double GetViewHeight() const { return m_viewHeight; }
    void SetViewSize(double width, double height)
    {
        m_viewWidth = width;
        m_viewHeight = height;
    }
    // The view's target and direction (the plane of a clip boundary).
    const OdGePoint3d& GetTarget() const { return m_target; }
    const OdGeVector3d& GetViewDirection() const { return m_direction; }
    const ODCOLORREF* GetPalette() const { return m_palette.data(); }
    const OdGeExtents3d& GetExtents() const { return m_extents; }
    void SetExtents(const OdGeExtents3d& extents) { m_extents = extents; }
    OdUInt8 GetFlags() const { return m_flags; }
    void SetFlags(OdUInt8 flags) { m_flags = flags; }
    void SetFlag(OdUInt8 flag, bool on) { m_flags = on ? OdUInt8(m_flags | flag) : OdUInt8(m_flags & ~flag); }
    bool HasFlag(OdUInt8 flag) const { return (m_flags & flag) != 0; }
    bool IsScalingLineweights() const { return HasFlag(kScaleLineweights); }
    bool GetPlotTransparency() const { return m_plotTransparency; }
    void SetPlotTransparency(bool on) { m_plotTransparency = on; }
    // Output pixels per millimetre of lineweight (0 or less: every pen one pixel).
    double GetPixelsPerMM() const { return m_pixelsPerMM; }
    void SetPixelsPerMM(double pixelsPerMM) { m_pixelsPerMM = pixelsPerMM; }

private:
    CKvView* m_view = nullptr;
    double m_outputHeight = 0.0;
    OdGsDCRectDouble m_outputRect;
    // Set by contexts from BeginUpdate, which takes the information as const.
    mutable OdGeMatrix3d m_eyeToOutput;
    OdGeMatrix3d m_worldToEye;
    double m_viewWidth = 0.0;
    double m_viewHeight = 0.0;
    OdGePoint3d m_target;
    OdGeVector3d m_direction = OdGeVector3d::kZAxis;
    std::array<ODCOLORREF, 256> m_palette;
    OdGeExtents3d m_extents;
    OdUInt8 m_flags = 0;
    bool m_plotTransparency = false;
    double m_pixelsPerMM = 0.0;
    OdDbDatabase* m_database = nullptr;
    OdGePoint2d m_outputSize;
    OdGePoint2d m_deviceSize;
    bool m_eyeToOutputGiven = false;
};
