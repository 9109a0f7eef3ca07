// OdDbPlotSettings: a page setup. Getters call assertReadEnabled and the public setters
// assertWriteEnabled. The device, paper, origin, window, view, scale and style sheet are
// changed through OdDbPlotSettingsValidator (or directly through OdDbPlotSettingsImpl).
#ifndef DB_PLOT_SETTINGS_H
#define DB_PLOT_SETTINGS_H

#include "DbObject.h"
#include "Ge/GePoint2d.h"

// Models a page setup as a database object holding one pointer to a separate struct where the
// attributes live. Values are read through the getters here, while the setters cover the name, the
// shade-plot options, the paper image origin and part of the flag word; the rest is written by the
// validator or straight into the struct. The struct keeps enum values as 16-bit integers, so the
// enumerator numbers are stored data and must not be renumbered.
struct OdDbPlotSettingsImpl;

class OdDbPlotSettings : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettings);
  ~OdDbPlotSettings() override;

  enum PlotPaperUnits : int { kInches = 0, kMillimeters = 1, kPixels = 2 };
  enum PlotRotation : int { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
  enum PlotType : int { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
  // The explicit values pin the sequence: counting on from k1_128in_1ft = 1 reaches k6in_1ft = 14,
  // just before k1ft_1ft = 15. An enumerator inserted between two pins would shift its followers
  // until the last collides with the next pin.
  enum StdScaleType : int {
    kScaleToFit = 0,
    k1_128in_1ft = 1,
    k1_64in_1ft,
    k1_32in_1ft,
    k1_16in_1ft,
    k3_32in_1ft,
    k1_8in_1ft,
    k3_16in_1ft,
    k1_4in_1ft,
    k3_8in_1ft,
    k1_2in_1ft,
    k3_4in_1ft,
    k1in_1ft,
    k3in_1ft,
    k6in_1ft,
    k1ft_1ft = 15,
    k1_1 = 16,
    k1_2,
    k1_4,
    k1_8,
    k1_10,
    k1_16,
    k1_20,
    k1_30,
    k1_40,
    k1_50,
    k1_100 = 26,
    k2_1,
    k4_1,
    k8_1,
    k10_1,
    k100_1,
    k1000_1 = 32
  };
  enum ShadePlotType : int { kAsDisplayed = 0, kWireframe, kHidden, kRendered, kVisualStyle, kRenderPreset };
  enum ShadePlotResLevel : int { kDraft = 0, kPreview, kNormal, kPresentation, kMaximum, kCustom = 5 };

  // Bits of the plot-layout flag word (DXF group 70).
  enum PlotLayoutFlags {
    // Bits combine with OR in one 16-bit word: 0x30 means kUseStandardScale and kPlotPlotStyles
    // together.
    kPlotViewportBorders = 0x1,
    kShowPlotStyles = 0x2,
    kPlotCentered = 0x4,
    kPlotHidden = 0x8,
    kUseStandardScale = 0x10,
    kPlotPlotStyles = 0x20,
    kScaleLineweights = 0x40,
    kPrintLineweights = 0x80,
    kDrawViewportsFirst = 0x200,
    kModelType = 0x400
  };

  // The plot factor of a standard scale (drawing units per paper unit as a ratio, e.g.
  // 0.5 for k1_2, 1.0/96 for k1_8in_1ft); 1.0 for kScaleToFit.
  static double stdScaleFactor(StdScaleType scaleType);

  OdString getPlotSettingsName() const;
  OdResult getPlotSettingsName(OdString& plotSettingsName) const;
  void setPlotSettingsName(const OdString& plotSettingsName);

  OdString getPlotCfgName() const;
  OdString getCanonicalMediaName() const;
  void getPlotPaperSize(double& paperWidth, double& paperHeight) const;
  // The order is left, bottom, right, top, whereas OdDbPlotSettingsValidator2::setPlotPaperMargins
  // takes left, top, right, bottom; passing values across by position swaps top and bottom.
  void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const;
  PlotPaperUnits plotPaperUnits() const;
  void getPlotOrigin(double& x, double& y) const;
  PlotRotation plotRotation() const;
  PlotType plotType() const;
  void getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const;
  OdDbObjectId plotViewId() const;
  // The name of the plot view's record, empty when there is none.
  OdString getPlotViewName() const;
  OdResult getPlotViewName(OdString& viewName) const;
  StdScaleType stdScaleType() const;
  // The factor is stored apart from the type: choosing kScaleToFit leaves the earlier factor in
  // place, so read it together with stdScaleType().
  void getStdScale(double& scale) const;
  void getCustomPrintScale(double& numerator, double& denominator) const;
  OdString getCurrentStyleSheet() const;
  OdResult getCurrentStyleSheet(OdString& styleSheetName) const;

  ShadePlotType shadePlot() const;
  OdResult setShadePlot(ShadePlotType shadePlot);
  ShadePlotResLevel shadePlotResLevel() const;
  void setShadePlotResLevel(ShadePlotResLevel resLevel);
  OdInt16 shadePlotCustomDPI() const;
  void setShadePlotCustomDPI(OdInt16 dpi);
  void getPaperImageOrigin(OdGePoint2d& origin) const;
  void setPaperImageOrigin(const OdGePoint2d& origin);

  OdUInt16 plotLayoutFlags() const;
  bool plotViewportBorders() const;
  void setPlotViewportBorders(bool value);
  bool showPlotStyles() const;
  void setShowPlotStyles(bool value);
  // Has no setter here, like useStandardScale(): the validator's setPlotCentered and
  // setUseStandardScale change these two bits.
  bool plotCentered() const;
  bool plotHidden() const;
  void setPlotHidden(bool value);
  bool useStandardScale() const;
  bool plotPlotStyles() const;
  void setPlotPlotStyles(bool value);
  bool scaleLineweights() const;
  void setScaleLineweights(bool value);
  bool printLineweights() const;
  void setPrintLineweights(bool value);
  bool drawViewportsFirst() const;
  void setDrawViewportsFirst(bool value);
  bool modelType() const;
  void setModelType(bool value);

  // Copies every plot-settings attribute and the extended data.
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbPlotSettings();

private:
  bool flag(OdUInt16 bit) const;
  void setFlag(OdUInt16 bit, bool value);

  // The base class deletes copy construction and assignment, so no implicit copy can leave two
  // objects sharing this pointer.
  OdDbPlotSettingsImpl* m_pImpl;
  // Lets the static getImpl reach m_pImpl; it hands out a writable struct even for a const object.
  friend struct OdDbPlotSettingsImpl;
};

typedef OdSmartPtr<OdDbPlotSettings> OdDbPlotSettingsPtr;

#endif
