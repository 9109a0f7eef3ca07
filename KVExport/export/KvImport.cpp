/*
 * Brings the content of a DXF or SAT file into the drawing of a document. The request settles its
 * format from the file name when it is constructed; Import dispatches on that format, and the
 * matching reader loads the file and adds the result to the target drawing. A missing drawing, an
 * unreadable file or an OdError comes back as false.
 */
#include "KvImport.h"

#include "Db3dSolid.h"
#include "DbSymbolTable.h"
#include "Ge/GeMatrix3d.h"
#include "KvDatabase.h"
#include "KvFileBuf.h"
#include "KvSystemServices.h"
#include "OdError.h"

#include <QFileInfo>

#include <cmath>

namespace
{
// The drawing of the request's document; null when there is none.
OdDbDatabase* targetDrawing(const CKvImportInfo& info)
{
    return info.GetDocument() ? info.GetDocument()->database() : nullptr;
}
} // namespace

CKvImportInfo::CKvImportInfo(CKvDocument* document, const CKvString& fileName, double scaleFactor)
    : m_document(document), m_fileName(fileName), m_format(GetFormatFromFileName(fileName)),
      m_scaleFactor(scaleFactor)
{
}

int CKvImportInfo::GetFormatFromFileName(const CKvString& fileName)
{
    // The file must already exist, since the format is not worked out again later. The suffix is
    // what follows the last dot, in any case: "plan.v2.DXF" gives kDXF.
    const QFileInfo file(fileName.toQString());
    if (!file.exists())
        return kNotImportable;
    const QString suffix = file.suffix();
    if (suffix.compare(QLatin1String("DXF"), Qt::CaseInsensitive) == 0)
        return kDXF;
    if (suffix.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0)
        return kSAT;
    return kNotImportable;
}

bool CKvImport::Import(const CKvImportInfo& info)
{
    switch (info.GetFormat())
    {
    case CKvImportInfo::kDXF:
        return ImportDXF(info);
    case CKvImportInfo::kSAT:
        return ImportSAT(info);
    default:
        return false;
    }
}

bool CKvImport::ImportDXF(const CKvImportInfo& info)
{
    OdDbDatabase* target = targetDrawing(info);
    const double scale = info.GetScaleFactor();
    // Zero, infinite and NaN scales are refused because they give no usable transform. Negative
    // values pass and mirror the content through the origin.
    if (!target || !std::isfinite(scale) || scale == 0.0)
        return false;
    // Errors of the drawings SDK stay here: the host learns of them as a failed import.
    try
    {
        // The file is loaded into a separate database first, so a failed load throws before the
        // target is touched. A scale of 2 then brings point (1, 2, 3) in at (2, 4, 6).
        CKvDatabasePtr source = CKvDatabase::createObject();
        source->LoadFile(info.GetFileName().toOdString());
        target->insert(OdGeMatrix3d::scaling(scale), source.get(), true);
        return true;
    }
    catch (const OdError&)
    {
        return false;
    }
}

bool CKvImport::ImportSAT(const CKvImportInfo& info)
{
    OdDbDatabase* target = targetDrawing(info);
    if (!target)
        return false;
    try
    {
        OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
        CKvFileBufPtr stream = CKvFileBuf::createObject();
        if (!stream->open(info.GetFileName(), CKvFileBuf::kReadAccess, CKvFileBuf::kShareDenyNo,
                          CKvFileBuf::kOpenExisting))
            return false;
        // The solid is read completely before model space is opened for writing, so bad data
        // leaves the drawing unchanged.
        if (solid->acisIn(stream.get()) != eOk)
            return false;
        // At the size stored in the file: the scale is not used.
        OdDbBlockTableRecordPtr model = target->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        model->appendOdDbEntity(solid.get());
        return true;
    }
    catch (const OdError&)
    {
        return false;
    }
}

bool CKvImport::ImportWMF(const CKvImportInfo&)
{
    return false;
}
