/*
 * Holds the properties common to drawing entities, and the process-wide tables that keep them
 * small. Linetype names and normals are shared: users keep a pointer to one copy, with null
 * standing for the usual value (ByLayer, the z axis), and an unusual linetype scale goes to the
 * object's extras. The getters written out here check for read access and the setters for write
 * access before touching a field. Owner and layer are looked up by peek, which leaves open modes
 * and reference counts alone.
 */
#include "DbEntity.h"

#include "DbSetter.h"
#include "DbSymbolTable.h"
#include "DbInternals.h"

#include "DbSharedVector.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <functional>
#include <mutex>
#include <unordered_set>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbEntity, OdDbObject)

// One copy of each name that entities refer to (linetypes, text styles): a drawing's
// entities name a few, many times over. The names are kept for the life of the process,
// since entities of any database (and entities of none) may point at them.
const OdString& OdDbObjectInternals::sharedName(const OdString& name)
{
    struct Hash
    {
        std::size_t operator()(const OdString& s) const { return std::hash<std::wstring>()(s.str()); }
    };
    struct Names
    {
        std::mutex lock;
        std::unordered_set<OdString, Hash> names;
    };
    static Names* names = new Names; // never destroyed: entities may outlive statics
    std::lock_guard<std::mutex> lock(names->lock);
    // An equal name already in the set is kept and returned. Elements of the set do not move when
    // it grows, so the reference stays good after the lock is released.
    return *names->names.insert(name).first;
}

// One copy of each normal other than the z axis: a drawing has few. Compared bit for bit,
// so that the value read back is the one stored (signed zeros and all).
const OdGeVector3d* OdDbSharedVector::share(const OdGeVector3d& value)
{
    using Bits = std::array<std::uint64_t, 3>;
    Bits bits;
    std::memcpy(&bits[0], &value.x, sizeof(double));
    std::memcpy(&bits[1], &value.y, sizeof(double));
    std::memcpy(&bits[2], &value.z, sizeof(double));
    static const Bits zAxis = [] {
        Bits b;
        std::memcpy(&b[0], &OdGeVector3d::kZAxis.x, sizeof(double));
        std::memcpy(&b[1], &OdGeVector3d::kZAxis.y, sizeof(double));
        std::memcpy(&b[2], &OdGeVector3d::kZAxis.z, sizeof(double));
        return b;
    }();
    // Null stands for the z axis, so the common case needs no lock and no entry. (-0.0, 0.0, 1.0)
    // differs from it in a sign bit and gets an entry of its own.
    if (bits == zAxis)
        return nullptr;
    struct Vectors
    {
        std::mutex lock;
        std::map<Bits, const OdGeVector3d*> byBits;
    };
    static Vectors* vectors = new Vectors; // never destroyed: entities may outlive statics
    std::lock_guard<std::mutex> lock(vectors->lock);
    // A first lookup makes a null entry; through the reference the new copy is put into it under
    // the same lock, and later calls with these bits get that pointer.
    const OdGeVector3d*& pShared = vectors->byBits[bits];
    if (!pShared)
        pShared = new OdGeVector3d(value);
    return pShared;
}

const OdCmEntityColor OdCmEntityColor::kByLayerColor(OdCmEntityColor::kByLayer);
const OdCmEntityColor OdCmEntityColor::kByBlockColor(OdCmEntityColor::kByBlock);

OdInt16 OdCmEntityColor::colorIndex() const
{
    // An index is kept for the ACI method alone, in the low byte; a method without a case here
    // reads as kACInone.
    switch (colorMethod())
    {
    case kByLayer:
        return kACIbyLayer;
    case kByBlock:
        return kACIbyBlock;
    case kByACI:
        return static_cast<OdInt16>(m_value & 0xFF);
    case kForeground:
        return kACIforeground;
    default:
        return kACInone;
    }
}

// The method goes in the top byte and the index in the low one: 7 is stored as kByACI << 24 | 7,
// and colorIndex() reads 7 back. A value that is neither by-layer, by-block nor 1 to 255 sets the
// method to kNone.
void OdCmEntityColor::setColorIndex(OdInt16 colorIndex)
{
    if (colorIndex == kACIbyLayer)
        setColorMethod(kByLayer);
    else if (colorIndex == kACIbyBlock)
        setColorMethod(kByBlock);
    else if (colorIndex >= 1 && colorIndex <= 255)
        m_value = (static_cast<OdUInt32>(kByACI) << 24) | static_cast<OdUInt32>(colorIndex);
    else
        setColorMethod(kNone);
}

// Rounds to the nearest listed weight: 10 gives 9, and anything above 211 gives 211. The
// comparison is strict, so a tie keeps the smaller weight: 7 is 2 away from both 5 and 9 and gives
// 5.
OdDb::LineWeight OdDb::lineWeightFromValue(int value)
{
    static const int kWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                   53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    if (value == kLnWtByLayer || value == kLnWtByBlock || value == kLnWtByLwDefault)
        return static_cast<LineWeight>(value);
    if (value < 0)
        return kLnWtByLwDefault;
    int best = kWeights[0];
    for (int w : kWeights)
        if (std::abs(w - value) < std::abs(best - value))
            best = w;
    return static_cast<LineWeight>(best);
}

OdDbObjectId OdDbEntity::blockId() const
{
    assertReadEnabled();
    const OdDbObjectId owner = ownerId();
    const OdDbObject* pOwner = OdDbObjectInternals::peek(owner, true);
    // An owner that is not a block table record gives a null id; an erased block still counts as
    // the owner.
    return pOwner && pOwner->isKindOf(OdDbBlockTableRecord::desc()) ? owner : OdDbObjectId();
}

OdCmColor OdDbEntity::color() const
{
    assertReadEnabled();
    return m_color;
}

OD_DEFINE_SETTER(OdDbEntity, setColor, const OdCmColor&, m_color)

OdInt16 OdDbEntity::colorIndex() const
{
    assertReadEnabled();
    return m_color.colorIndex();
}

void OdDbEntity::setColorIndex(OdInt16 colorIndex)
{
    assertWriteEnabled();
    m_color.setColorIndex(colorIndex);
}

OdDbObjectId OdDbEntity::layerId() const
{
    assertReadEnabled();
    return m_layerId;
}

OD_DEFINE_SETTER(OdDbEntity, setLayer, const OdDbObjectId&, m_layerId)

OdString OdDbEntity::layer() const
{
    assertReadEnabled();
    const OdDbSymbolTableRecord* pLayer =
        static_cast<const OdDbSymbolTableRecord*>(OdDbObjectInternals::peek(m_layerId, true));
    // The id may lead to nothing or to another kind of object, so the kind is checked before the
    // name is read. An erased layer still gives its name.
    if (!pLayer || !pLayer->isKindOf(OdDbSymbolTableRecord::desc()))
        return OdString();
    return OdDbObjectInternals::recordName(pLayer);
}

const OdString& OdDbEntity::linetype() const
{
    assertReadEnabled();
    static const OdString* byLayer = new OdString(OD_T("ByLayer")); // never destroyed, like the shared names
    return m_pLinetype ? *m_pLinetype : *byLayer;
}

void OdDbEntity::setLinetype(const OdString& linetypeName)
{
    assertWriteEnabled();
    // An empty name and ByLayer in any letter case are both stored as null, so linetype() returns
    // "ByLayer" for them whatever spelling was passed.
    if (linetypeName.isEmpty() || linetypeName.iCompare(OD_T("ByLayer")) == 0)
        m_pLinetype = nullptr;
    else
        m_pLinetype = &OdDbObjectInternals::sharedName(linetypeName);
}

double OdDbEntity::linetypeScale() const
{
    assertReadEnabled();
    return OdDbObjectInternals::rareValues(this).linetypeScale;
}

void OdDbEntity::setLinetypeScale(double scale)
{
    assertWriteEnabled();
    OdDbObjectInternals::setRareLinetypeScale(this, scale);
}

OdDb::LineWeight OdDbEntity::lineWeight() const
{
    assertReadEnabled();
    return static_cast<OdDb::LineWeight>(m_lineWeight);
}

void OdDbEntity::setLineWeight(OdDb::LineWeight lineWeight)
{
    assertWriteEnabled();
    m_lineWeight = static_cast<OdInt16>(lineWeight);
}

OdDb::Visibility OdDbEntity::visibility() const
{
    assertReadEnabled();
    return m_invisible ? OdDb::kInvisible : OdDb::kVisible;
}

void OdDbEntity::setVisibility(OdDb::Visibility visibility)
{
    assertWriteEnabled();
    m_invisible = visibility == OdDb::kInvisible;
}

// The base copy runs first and throws when the source is null or no database object. A source that
// is a database object but no entity leaves the fields below unchanged. The linetype pointer can
// be shared even between databases, because shared names are not freed; the layer id is copied
// without translation.
void OdDbEntity::copyFrom(const OdRxObject* pSource)
{
    OdDbObject::copyFrom(pSource);
    const OdDbEntity* pSrc = dynamic_cast<const OdDbEntity*>(pSource);
    if (pSrc && pSrc != this)
    {
        m_layerId = pSrc->m_layerId;
        m_pLinetype = pSrc->m_pLinetype;
        OdDbObjectInternals::setRareLinetypeScale(this, OdDbObjectInternals::rareValues(pSrc).linetypeScale);
        m_color = pSrc->m_color;
        m_lineWeight = pSrc->m_lineWeight;
        m_invisible = pSrc->m_invisible;
    }
}
