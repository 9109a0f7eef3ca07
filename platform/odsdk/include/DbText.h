// Text entities: single-line text (TEXT), attributes of block references (ATTRIB) and
// their definitions in blocks (ATTDEF), and paragraph text (MTEXT).
#ifndef DB_TEXT_H
#define DB_TEXT_H

#include "DbEntity.h"
#include "DbSharedVector.h"
#include "Ge/GePoint3d.h"

namespace OdDb
{
enum TextHorzMode
{
    kTextLeft = 0,
    kTextCenter = 1,
    kTextRight = 2,
    kTextAlign = 3,
    kTextMid = 4,
    kTextFit = 5
};
enum TextVertMode
{
    kTextBase = 0,
    kTextBottom = 1,
    kTextVertMid = 2,
    kTextTop = 3
};
} // namespace OdDb

// Single-line text. position() is the start of the base line; for any alignment but
// left/base the text is placed by alignmentPoint() instead (both for aligned and fitted
// text). Points in the object coordinate system of normal(), rotation in radians.
class OdDbText : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbText);

    OdGePoint3d position() const
    {
        assertReadEnabled();
        return m_position;
    }
    void setPosition(const OdGePoint3d& position);
    OdGePoint3d alignmentPoint() const
    {
        assertReadEnabled();
        return m_alignmentPoint;
    }
    void setAlignmentPoint(const OdGePoint3d& point);
    // True for left/base alignment, where position() places the text.
    bool isDefaultAlignment() const;
    OdGeVector3d normal() const
    {
        assertReadEnabled();
        return m_normal;
    }
    void setNormal(const OdGeVector3d& normal);
    double height() const
    {
        assertReadEnabled();
        return m_height;
    }
    void setHeight(double height);
    double rotation() const
    {
        assertReadEnabled();
        return m_rotation;
    }
    void setRotation(double rotation);
    double widthFactor() const
    {
        assertReadEnabled();
        return m_widthFactor;
    }
    void setWidthFactor(double factor);
    double oblique() const
    {
        assertReadEnabled();
        return m_oblique;
    }
    void setOblique(double oblique);
    OdDb::TextHorzMode horizontalMode() const
    {
        assertReadEnabled();
        return m_horzMode;
    }
    void setHorizontalMode(OdDb::TextHorzMode mode);
    OdDb::TextVertMode verticalMode() const
    {
        assertReadEnabled();
        return m_vertMode;
    }
    void setVerticalMode(OdDb::TextVertMode mode);
    // Mirrored (text generation flags 2 and 4).
    bool isMirroredInX() const
    {
        assertReadEnabled();
        return m_mirrorX;
    }
    bool isMirroredInY() const
    {
        assertReadEnabled();
        return m_mirrorY;
    }
    void mirrorInX(bool mirror);
    void mirrorInY(bool mirror);
    // The text as the file holds it (control codes such as %%d kept).
    OdString textString() const
    {
        assertReadEnabled();
        return m_text;
    }
    void setTextString(const OdString& text);
    // The text style by name ("Standard" when the file names none).
    OdString textStyleName() const
    {
        assertReadEnabled();
        return m_pStyle ? *m_pStyle : OdString();
    }
    void setTextStyleName(const OdString& styleName);
    double thickness() const
    {
        assertReadEnabled();
        return m_thickness;
    }
    void setThickness(double thickness);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    explicit OdDbText(OdDb::EntityKind kind = OdDb::kEntityText) : OdDbEntity(kind) {}

private:
    OdGePoint3d m_position;
    OdGePoint3d m_alignmentPoint;
    OdDbSharedVector m_normal;
    OdString m_text;
    const OdString* m_pStyle = nullptr; // a shared name that lives as long as the process
    double m_height = 0.0;
    double m_rotation = 0.0;
    double m_widthFactor = 1.0;
    double m_oblique = 0.0;
    double m_thickness = 0.0;
    OdDb::TextHorzMode m_horzMode = OdDb::kTextLeft;
    OdDb::TextVertMode m_vertMode = OdDb::kTextBase;
    bool m_mirrorX = false;
    bool m_mirrorY = false;
};
typedef OdSmartPtr<OdDbText> OdDbTextPtr;

// An attribute of a block reference: a tagged text the reference owns.
class OdDbAttribute : public OdDbText
{
public:
    ODRX_DECLARE_MEMBERS(OdDbAttribute);

    OdString tag() const
    {
        assertReadEnabled();
        return m_tag;
    }
    void setTag(const OdString& tag);
    // Invisible attributes (flag 1) are not drawn.
    bool isInvisible() const
    {
        assertReadEnabled();
        return m_invisible;
    }
    void setInvisible(bool invisible);
    bool isConstant() const
    {
        assertReadEnabled();
        return m_constant;
    }
    void setConstant(bool constant);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbAttribute() : OdDbText(OdDb::kEntityAttribute) {}
    explicit OdDbAttribute(OdDb::EntityKind kind) : OdDbText(kind) {}

private:
    OdString m_tag;
    bool m_invisible = false;
    bool m_constant = false;
};
typedef OdSmartPtr<OdDbAttribute> OdDbAttributePtr;

// An attribute definition in a block: its tag, prompt and default text. Drawn only when
// its block is shown as itself, not through block references (which draw their attributes).
class OdDbAttributeDefinition : public OdDbAttribute
{
public:
    ODRX_DECLARE_MEMBERS(OdDbAttributeDefinition);

    OdString prompt() const
    {
        assertReadEnabled();
        return m_prompt;
    }
    void setPrompt(const OdString& prompt);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbAttributeDefinition() : OdDbAttribute(OdDb::kEntityAttributeDefinition) {}

private:
    OdString m_prompt;
};
typedef OdSmartPtr<OdDbAttributeDefinition> OdDbAttributeDefinitionPtr;

// Paragraph text: wrapped to width() (0: no wrapping), placed at location() by its
// attachment point, its x direction along direction() (world coordinates).
class OdDbMText : public OdDbEntity
{
public:
    ODRX_DECLARE_MEMBERS(OdDbMText);

    enum AttachmentPoint
    {
        kTopLeft = 1,
        kTopCenter = 2,
        kTopRight = 3,
        kMiddleLeft = 4,
        kMiddleCenter = 5,
        kMiddleRight = 6,
        kBottomLeft = 7,
        kBottomCenter = 8,
        kBottomRight = 9
    };

    OdGePoint3d location() const
    {
        assertReadEnabled();
        return m_location;
    }
    void setLocation(const OdGePoint3d& location);
    OdGeVector3d normal() const
    {
        assertReadEnabled();
        return m_normal;
    }
    void setNormal(const OdGeVector3d& normal);
    OdGeVector3d direction() const
    {
        assertReadEnabled();
        return m_direction;
    }
    void setDirection(const OdGeVector3d& direction);
    // The angle of direction() in the plane (radians).
    double rotation() const;
    double textHeight() const
    {
        assertReadEnabled();
        return m_textHeight;
    }
    void setTextHeight(double height);
    double width() const
    {
        assertReadEnabled();
        return m_width;
    }
    void setWidth(double width);
    AttachmentPoint attachment() const
    {
        assertReadEnabled();
        return m_attachment;
    }
    void setAttachment(AttachmentPoint attachment);
    double lineSpacingFactor() const
    {
        assertReadEnabled();
        return m_lineSpacing;
    }
    void setLineSpacingFactor(double factor);
    // The text with its format codes, as stored.
    OdString contents() const
    {
        assertReadEnabled();
        return m_contents;
    }
    void setContents(const OdString& contents);
    // The text without format codes: paragraph breaks (\P) become '\n', {} groups and
    // codes such as \fArial|b0; or \H2.5x; are dropped, \\ \{ \} give the character.
    OdString text() const;
    OdString textStyleName() const
    {
        assertReadEnabled();
        return m_pStyle ? *m_pStyle : OdString();
    }
    void setTextStyleName(const OdString& styleName);

    void copyFrom(const OdRxObject* pSource) override;

protected:
    OdDbMText() : OdDbEntity(OdDb::kEntityMText) {}

private:
    OdGePoint3d m_location;
    OdDbSharedVector m_normal;
    OdGeVector3d m_direction = OdGeVector3d::kXAxis;
    OdString m_contents;
    const OdString* m_pStyle = nullptr; // a shared name that lives as long as the process
    double m_textHeight = 0.0;
    double m_width = 0.0;
    double m_lineSpacing = 1.0;
    AttachmentPoint m_attachment = kTopLeft;
};
typedef OdSmartPtr<OdDbMText> OdDbMTextPtr;

#endif
