// Direct access to the stored attributes of a page setup. Nothing here checks open
// modes. A fresh object has every number 0 and every text empty, except the standard
// scale 1.0 and the custom scale 1/1; flags 0.
#ifndef DB_PLOT_SETTINGS_IMPL_H
#define DB_PLOT_SETTINGS_IMPL_H

#include "DbPlotSettings.h"

struct OdDbPlotSettingsImpl {
  OdString m_plotSettingsName;
  OdString m_plotCfgName;
  OdString m_canonicalMediaName;
  double m_paperWidth = 0.0;
  double m_paperHeight = 0.0;
  double m_marginLeft = 0.0;
  double m_marginBottom = 0.0;
  double m_marginRight = 0.0;
  double m_marginTop = 0.0;
  OdInt16 m_paperUnits = 0;
  double m_plotOriginX = 0.0;
  double m_plotOriginY = 0.0;
  OdInt16 m_rotation = 0;
  OdInt16 m_plotType = 0;
  double m_windowXmin = 0.0;
  double m_windowYmin = 0.0;
  double m_windowXmax = 0.0;
  double m_windowYmax = 0.0;
  OdDbObjectId m_plotViewId;
  OdInt16 m_stdScaleType = 0;
  double m_stdScale = 1.0;
  double m_customNumerator = 1.0;
  double m_customDenominator = 1.0;
  OdString m_styleSheet;
  OdInt16 m_shadePlot = 0;
  OdInt16 m_shadePlotResLevel = 0;
  OdInt16 m_shadePlotCustomDPI = 0;
  OdGePoint2d m_paperImageOrigin;
  OdUInt16 m_flags = 0;

  // Sets or clears bits of m_flags.
  void setFlag(OdUInt16 bit, bool value) {
    m_flags = static_cast<OdUInt16>(value ? (m_flags | bit) : (m_flags & ~bit));
  }

  static OdDbPlotSettingsImpl* getImpl(const OdDbPlotSettings* pPlotSettings);
  // Re-points the database that a non-resident object records (null included); ignored
  // for resident objects.
  static void setDatabase(OdDbObject* pObj, OdDbDatabase* pDb);
  // setXData without the write check (same application check).
  static void setXDataUnchecked(const OdDbObject* pObj, const OdResBuf* pXData);
};

#endif
