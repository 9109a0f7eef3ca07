// OdGsPageParams: the paper of one page as the SDK's export modules take it: paper size
// and the four margins, in millimetres.
#ifndef GS_PAGE_PARAMS_H
#define GS_PAGE_PARAMS_H

class OdGsPageParams {
public:
  // An A4 portrait page (210 by 297) without margins.
  OdGsPageParams() = default;

  // Takes the values only when they describe a page: both sizes above the tolerance, no
  // negative margin, and the margins of each direction together smaller than the size.
  // Otherwise the page keeps what it had.
  void set(double paperWidth, double paperHeight, double leftMargin = 0.0, double rightMargin = 0.0,
           double topMargin = 0.0, double bottomMargin = 0.0);

  // Every size and margin times the factor (a change of units); a factor that is not
  // positive changes nothing.
  void scale(double factor);

  double getPaperWidth() const { return m_paperWidth; }
  double getPaperHeight() const { return m_paperHeight; }
  double getLeftMargin() const { return m_leftMargin; }
  double getRightMargin() const { return m_rightMargin; }
  double getTopMargin() const { return m_topMargin; }
  double getBottomMargin() const { return m_bottomMargin; }

private:
  double m_paperWidth = 210.0;
  double m_paperHeight = 297.0;
  double m_leftMargin = 0.0;
  double m_rightMargin = 0.0;
  double m_topMargin = 0.0;
  double m_bottomMargin = 0.0;
};

#endif
