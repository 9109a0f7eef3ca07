#pragma once

#include <qpdf/QPDFPageObjectHelper.hh>

// QPdfWriter places every glyph of a text run by itself ("dx dy Td <glyph> Tj" per glyph).
// Joins the glyphs of each such run into one string shown by one TJ, the small differences
// between the font's advance widths and the painted positions kept as TJ adjustments, so that
// every glyph stays where it was. Runs of any other form are left as they are.
void JoinPageTextRuns(QPDFPageObjectHelper& page);
