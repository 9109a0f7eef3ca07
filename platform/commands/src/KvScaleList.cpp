#include "KvScaleList.h"

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbXrecord.h"
#include "ResBuf.h"

bool CKvObjectAnnotationContext::m_bXRefScales = false;

namespace
{
const OdString kScaleListKey(L"ACAD_SCALELIST");

// A scale is kept as a record of its name (300), paper units (140) and drawing units (141).
enum
{
    kNameCode = 300,
    kPaperCode = 140,
    kDrawingCode = 141
};

OdDbDictionaryPtr scaleDictionary(OdDbDatabase* database, OdDb::OpenMode mode)
{
    OdDbDictionaryPtr named =
        OdDbDictionary::cast(database->getNamedObjectsDictionaryId().openObject(mode).get());
    if (named.isNull())
        return OdDbDictionaryPtr();
    OdDbDictionaryPtr scales = OdDbDictionary::cast(named->getAt(kScaleListKey, mode).get());
    if (scales.isNull() && mode == OdDb::kForWrite)
    {
        named->setAt(kScaleListKey, OdDbDictionary::createObject().get());
        scales = OdDbDictionary::cast(named->getAt(kScaleListKey, mode).get());
    }
    return scales;
}
} // namespace

CKvScaleList::CKvScaleList(OdDbDatabase* database, bool /*xrefScales*/, bool usedOnly)
    : m_usedOnly(usedOnly)
{
    // The stand-in's drawings attach no other drawings, so there are no scales of attached
    // drawings to add.
    if (!database)
        return;
    OdDbDictionaryPtr scales = scaleDictionary(database, OdDb::kForRead);
    if (scales.isNull())
        return;
    for (OdDbDictionaryIteratorPtr it = scales->newIterator(OdRx::kDictCollated); !it->done(); it->next())
    {
        OdDbXrecordPtr record = OdDbXrecord::cast(it->getObject().get());
        if (record.isNull())
            continue;
        CKvScaleListEntry entry;
        for (OdResBufPtr rb = record->rbChain(); !rb.isNull(); rb = rb->next())
        {
            if (rb->restype() == kNameCode)
                entry.name = CKvString(rb->getString());
            else if (rb->restype() == kPaperCode)
                entry.paperUnits = rb->getDouble();
            else if (rb->restype() == kDrawingCode)
                entry.drawingUnits = rb->getDouble();
        }
        m_scales.push_back(entry);
    }
}

std::vector<CKvScaleListEntry> CKvScaleList::GetScaleList(int type) const
{
    // Scales in use are not tracked by the stand-in: with usedOnly no scale counts as used.
    if (type == kUsedScales || (m_usedOnly && type != kDrawingScales))
        return {};
    return m_scales;
}

bool CKvScaleList::AddScale(OdDbDatabase* database, const CKvString& name, double paperUnits,
                            double drawingUnits)
{
    if (!database || !(paperUnits > 0) || !(drawingUnits > 0))
        return false;
    OdDbDictionaryPtr scales = scaleDictionary(database, OdDb::kForWrite);
    if (scales.isNull())
        return false;
    OdResBufPtr chain = OdResBuf::newRb(kNameCode, name.toOdString());
    chain->last()->setNext(OdResBuf::newRb(kPaperCode, paperUnits));
    chain->last()->setNext(OdResBuf::newRb(kDrawingCode, drawingUnits));
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    record->setFromRbChain(chain.get());
    // Entry names are made from the scale's name so that a second scale of that name replaces it.
    scales->setAt(name.toOdString(), record.get());
    return true;
}
