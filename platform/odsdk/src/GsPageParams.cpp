/*
 * Keeps a page's paper size and margins consistent: set takes its six values together or, when one
 * breaks a rule, leaves the old ones standing, and scale multiplies them alike.
 */
#include "Gs/GsPageParams.h"

#include "Ge/GeTol.h"

void OdGsPageParams::set(double paperWidth, double paperHeight, double leftMargin, double rightMargin,
                         double topMargin, double bottomMargin) {
  const double tol = OdGeContext::gTol.equalPoint();
  if (paperWidth <= tol || paperHeight <= tol)
    return;
  if (leftMargin < 0.0 || rightMargin < 0.0 || topMargin < 0.0 || bottomMargin < 0.0)
    return;
  // Some room must remain between the margins: 105 and 105 on a width of 210 is refused.
  if (leftMargin + rightMargin >= paperWidth || topMargin + bottomMargin >= paperHeight)
    return;
  m_paperWidth = paperWidth;
  m_paperHeight = paperHeight;
  m_leftMargin = leftMargin;
  m_rightMargin = rightMargin;
  m_topMargin = topMargin;
  m_bottomMargin = bottomMargin;
}

void OdGsPageParams::scale(double factor) {
  // Written as a negation so that a NaN factor is refused too.
  if (!(factor > 0.0))
    return;
  m_paperWidth *= factor;
  m_paperHeight *= factor;
  m_leftMargin *= factor;
  m_rightMargin *= factor;
  m_topMargin *= factor;
  m_bottomMargin *= factor;
}
