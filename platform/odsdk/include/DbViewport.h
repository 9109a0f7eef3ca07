// OdDbViewport: a paper-space viewport, a window on model space placed on the sheet. Its
// abstract-view protocol extension (OdAbstractViewPE) zooms it.
#ifndef DB_VIEWPORT_H
#define DB_VIEWPORT_H

#include "DbEntity.h"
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

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbViewport() = default;

private:
  OdGePoint3d m_centerPoint;
  double m_width = 0.0;
  double m_height = 0.0;
  OdGePoint2d m_viewCenter;
  double m_viewHeight = 0.0;
};

typedef OdSmartPtr<OdDbViewport> OdDbViewportPtr;

#endif
