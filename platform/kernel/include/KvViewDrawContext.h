#pragma once

class CKvViewDrawInfo;
class OdGiDrawable;

// What a drawing device sees of the context that draws one view: begin with the view's
// draw information, draw objects, end. The render library's contexts implement it.
class CKvViewDrawContext
{
public:
    virtual ~CKvViewDrawContext();

    virtual void BeginUpdate(const CKvViewDrawInfo& drawInfo) = 0;
    // Draws one object (an entity or a block record with its entities).
    virtual void DrawObject(const OdGiDrawable* pDrawable) = 0;
    virtual void EndUpdate() = 0;

    // Whether transparency is plotted.
    virtual void SetPlotTransparency(bool plotTransparency) { m_plotTransparency = plotTransparency; }
    bool GetPlotTransparency() const { return m_plotTransparency; }
    // Whether the context may draw with hardware acceleration.
    void SetHardwareAcceleration(bool on) { m_hardwareAcceleration = on; }
    bool GetHardwareAcceleration() const { return m_hardwareAcceleration; }

private:
    bool m_plotTransparency = false;
    bool m_hardwareAcceleration = false;
};
