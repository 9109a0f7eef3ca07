// OdDbViewport: a paper-space viewport, a window on model space placed on the sheet. Its
// abstract-view protocol extension (OdAbstractViewPE) zooms it.
#ifndef DB_VIEWPORT_H
#define DB_VIEWPORT_H

#include "DbEntity.h"
#include "DbObjectId.h"
#include "OdArray.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"

class OdDbViewport : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewport);

  // Centre of the viewport on the sheet, its width and height, in paper-space units.
  OdGePoint3d centerPoint() const;
  void setCenterPoint(const OdGePoint3d& centerPoint);
  double width() const;
  void setWidth(double width);
  double height() const;
  void setHeight(double height);
  // The model-space point shown at the centre, and the model-space height shown.
  OdGePoint2d viewCenter() const;
  void setViewCenter(const OdGePoint2d& viewCenter);
  double viewHeight() const;
  void setViewHeight(double viewHeight);
  // The twist of the view about its direction (radians), the direction it looks from
  // (towards the target) and its target, in model space. A new viewport looks down the z
  // axis at the origin, untwisted.
  double twistAngle() const;
  void setTwistAngle(double angle);
  OdGeVector3d viewDirection() const;
  void setViewDirection(const OdGeVector3d& direction);
  OdGePoint3d viewTarget() const;
  void setViewTarget(const OdGePoint3d& target);
  // The viewport's number in its layout: 1 for the layout's overall (paper) viewport,
  // 2, 3, ... for the windows on model space; 0 before it is known.
  OdInt16 number() const;
  void setNumber(OdInt16 number);
  // A viewport that is off shows nothing. New viewports are on.
  bool isOn() const;
  void setOn();
  void setOff();
  // How the viewport is plotted (the values of OdDbPlotSettings::ShadePlotType); as
  // displayed for a new viewport.
  enum ShadePlotType { kAsDisplayed = 0, kWireframe, kHidden, kRendered, kVisualStyle, kRenderPreset };
  ShadePlotType shadePlot() const;
  void setShadePlot(ShadePlotType shadePlot);

  // Layers frozen in this viewport alone (their layer table records).
  void freezeLayersInViewport(const OdDbObjectIdArray& layerIds);
  void thawLayersInViewport(const OdDbObjectIdArray& layerIds);
  void getFrozenLayerList(OdDbObjectIdArray& layerIds) const;
  bool isLayerFrozenInViewport(const OdDbObjectId& layerId) const;
  // A viewport may show its view through the outline of a paper-space entity (a circle, a
  // closed polyline) in place of its rectangle, while that clipping is on.
  OdDbObjectId nonRectClipEntityId() const;
  void setNonRectClipEntityId(const OdDbObjectId& entityId);
  bool isNonRectClipOn() const;
  void setNonRectClipOn();
  void setNonRectClipOff();

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbViewport() : OdDbEntity(OdDb::kEntityViewport) {}

private:
  friend class OdDbLayout;
  OdGePoint3d m_centerPoint;
  double m_width = 0.0;
  double m_height = 0.0;
  OdGePoint2d m_viewCenter;
  double m_viewHeight = 0.0;
  double m_twist = 0.0;
  OdGeVector3d m_viewDirection = OdGeVector3d::kZAxis;
  OdGePoint3d m_viewTarget;
  OdInt16 m_number = 0;
  bool m_on = true;
  OdInt16 m_shadePlot = kAsDisplayed;
  OdDbObjectIdArray m_frozenLayers;
  OdDbObjectId m_clipEntity;
  bool m_nonRectClip = false;
};

typedef OdSmartPtr<OdDbViewport> OdDbViewportPtr;

#endif
