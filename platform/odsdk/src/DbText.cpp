/*
 * Holds the data of single-line text, attributes and multi-line text, and works out two things for
 * multi-line text: its rotation angle and its plain text without format codes. The setters store
 * what they are given, and copyFrom() runs down the class chain, each level copying its own
 * members after its base. Angle and plain text are computed from the stored members on every call,
 * so there is no cached result to refresh after a change.
 */
#include "DbText.h"

#include "DbInternals.h"
#include "DbSetter.h"

#include <cmath>

ODRX_CONS_DEFINE_MEMBERS(OdDbText, OdDbEntity, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbAttribute, OdDbText, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbAttributeDefinition, OdDbAttribute, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdDbMText, OdDbEntity, RXIMPL_CONSTR)

bool OdDbText::isDefaultAlignment() const
{
    assertReadEnabled();
    return m_horzMode == OdDb::kTextLeft && m_vertMode == OdDb::kTextBase;
}

// Changing one property leaves the others alone: a new horizontal or vertical mode does not move
// m_position or m_alignmentPoint, so the caller sets those as well if they have to follow.
OD_DEFINE_SETTER(OdDbText, setPosition, const OdGePoint3d&, m_position)
OD_DEFINE_SETTER(OdDbText, setAlignmentPoint, const OdGePoint3d&, m_alignmentPoint)
OD_DEFINE_SETTER(OdDbText, setNormal, const OdGeVector3d&, m_normal)
OD_DEFINE_SETTER(OdDbText, setHeight, double, m_height)
OD_DEFINE_SETTER(OdDbText, setRotation, double, m_rotation)
OD_DEFINE_SETTER(OdDbText, setWidthFactor, double, m_widthFactor)
OD_DEFINE_SETTER(OdDbText, setOblique, double, m_oblique)
OD_DEFINE_SETTER(OdDbText, setHorizontalMode, OdDb::TextHorzMode, m_horzMode)
OD_DEFINE_SETTER(OdDbText, setVerticalMode, OdDb::TextVertMode, m_vertMode)
OD_DEFINE_SETTER(OdDbText, mirrorInX, bool, m_mirrorX)
OD_DEFINE_SETTER(OdDbText, mirrorInY, bool, m_mirrorY)
OD_DEFINE_SETTER(OdDbText, setTextString, const OdString&, m_text)
void OdDbText::setTextStyleName(const OdString& styleName)
{
    assertWriteEnabled();
    // Keeps the address of the string sharedName() returns, so that string must outlive this
    // object and its copies, which take over the pointer. An empty name is held as null, which
    // readers of m_pStyle must allow for.
    m_pStyle = styleName.isEmpty() ? nullptr : &OdDbObjectInternals::sharedName(styleName);
}
OD_DEFINE_SETTER(OdDbText, setThickness, double, m_thickness)
OD_COPY_FROM(OdDbText, OdDbEntity, m_position = pSrc->m_position; m_alignmentPoint = pSrc->m_alignmentPoint;
             m_normal = pSrc->m_normal; m_text = pSrc->m_text; m_pStyle = pSrc->m_pStyle;
             m_height = pSrc->m_height; m_rotation = pSrc->m_rotation; m_widthFactor = pSrc->m_widthFactor;
             m_oblique = pSrc->m_oblique; m_thickness = pSrc->m_thickness; m_horzMode = pSrc->m_horzMode;
             m_vertMode = pSrc->m_vertMode; m_mirrorX = pSrc->m_mirrorX; m_mirrorY = pSrc->m_mirrorY;)

OD_DEFINE_SETTER(OdDbAttribute, setTag, const OdString&, m_tag)
OD_DEFINE_SETTER(OdDbAttribute, setInvisible, bool, m_invisible)
OD_DEFINE_SETTER(OdDbAttribute, setConstant, bool, m_constant)
OD_COPY_FROM(OdDbAttribute, OdDbText, m_tag = pSrc->m_tag; m_invisible = pSrc->m_invisible;
             m_constant = pSrc->m_constant;)

OD_DEFINE_SETTER(OdDbAttributeDefinition, setPrompt, const OdString&, m_prompt)
OD_COPY_FROM(OdDbAttributeDefinition, OdDbAttribute, m_prompt = pSrc->m_prompt;)

OD_DEFINE_SETTER(OdDbMText, setLocation, const OdGePoint3d&, m_location)
OD_DEFINE_SETTER(OdDbMText, setNormal, const OdGeVector3d&, m_normal)
OD_DEFINE_SETTER(OdDbMText, setDirection, const OdGeVector3d&, m_direction)
OD_DEFINE_SETTER(OdDbMText, setTextHeight, double, m_textHeight)
OD_DEFINE_SETTER(OdDbMText, setWidth, double, m_width)
OD_DEFINE_SETTER(OdDbMText, setAttachment, AttachmentPoint, m_attachment)
OD_DEFINE_SETTER(OdDbMText, setLineSpacingFactor, double, m_lineSpacing)
OD_DEFINE_SETTER(OdDbMText, setContents, const OdString&, m_contents)
void OdDbMText::setTextStyleName(const OdString& styleName)
{
    assertWriteEnabled();
    m_pStyle = styleName.isEmpty() ? nullptr : &OdDbObjectInternals::sharedName(styleName);
}
// Copies the style as a pointer, so source and copy refer to the same shared name.
OD_COPY_FROM(OdDbMText, OdDbEntity, m_location = pSrc->m_location; m_normal = pSrc->m_normal;
             m_direction = pSrc->m_direction; m_contents = pSrc->m_contents; m_pStyle = pSrc->m_pStyle;
             m_textHeight = pSrc->m_textHeight; m_width = pSrc->m_width; m_lineSpacing = pSrc->m_lineSpacing;
             m_attachment = pSrc->m_attachment;)

double OdDbMText::rotation() const
{
    assertReadEnabled();
    // The angle in the plane of the normal: measured from the plane's own x axis (the
    // arbitrary axis for a tilted normal, the world x axis for the z axis).
    const OdGeVector3d n = m_normal;
    // For the normal (0, 0, 1), ax is the world x axis and ay the world y axis, so the direction
    // (0, 1, 0) gives pi/2. For (0, 0, -1), ax is (-1, 0, 0), and the direction (1, 0, 0) gives
    // pi.
    OdGeVector3d ax;
    if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
        ax = OdGeVector3d::kYAxis.crossProduct(n);
    else
        ax = OdGeVector3d::kZAxis.crossProduct(n);
    const double len = ax.length();
    // A unit normal cannot end up here. A zero normal does, and the angle is then taken in the
    // world xy plane instead of dividing by zero.
    if (len == 0.0)
        return std::atan2(m_direction.y, m_direction.x);
    ax = ax * (1.0 / len);
    // Has length 1 only if m_normal does; the 1/64 test above counts on a unit normal too.
    const OdGeVector3d ay = n.crossProduct(ax);
    return std::atan2(m_direction.dotProduct(ay), m_direction.dotProduct(ax));
}

OdString OdDbMText::text() const
{
    assertReadEnabled();
    const std::wstring& in = m_contents.str();
    std::wstring out;
    out.reserve(in.size());
    // For example, "{\H2.5;A}\PB\S1^2;" becomes "A", a line break, then "B1/2".
    for (size_t i = 0; i < in.size(); ++i)
    {
        const wchar_t c = in[i];
        if (c == L'{' || c == L'}')
            continue;
        // A backslash as the very last character has no code after it and is kept as plain text;
        // this test also keeps the read of in[++i] within the string.
        if (c != L'\\' || i + 1 == in.size())
        {
            out += c;
            continue;
        }
        const wchar_t code = in[++i];
        switch (code)
        {
        case L'P':
            out += L'\n';
            break;
        case L'~':
            out += L' ';
            break;
        case L'\\':
        case L'{':
        case L'}':
            // An escaped backslash or brace is text, so it is added here, past the test that drops
            // bare braces.
            out += code;
            break;
        case L'L':
        case L'l':
        case L'O':
        case L'o':
        case L'K':
        case L'k':
            break; // underline, overline, strike-through switches
        case L'S':
        {
            // Stacked text "\Sup^down;": kept as "up/down".
            for (++i; i < in.size() && in[i] != L';'; ++i)
                out += (in[i] == L'^' || in[i] == L'#') ? L'/' : in[i];
            break;
        }
        // Stops on the ';' so that the loop's own ++i moves past it. With no ';' left, the rest of
        // the string is dropped.
        default:
            // Codes with a value up to ';' (\f, \F, \H, \W, \Q, \T, \A, \C, \c, \p).
            while (i + 1 < in.size() && in[i] != L';')
                ++i;
            break;
        }
    }
    return OdString(out);
}
