/*
 * Prepares the draw information for a job's view on its sheet, opens the objects of a selection
 * and merges PDF files with the PDFium library. A merge holds a process-wide lock while it starts
 * the library, copies the pages of each input into a new document, adds the outline, saves and
 * ends the library. The save runs through CKvPDFFileWrite, a library writer record that passes
 * each block on to a Qt stream. A failure travels back as text and is reported only after the
 * library has ended and the lock is released.
 */
#include "KvExportUtils.h"

#include "KvExportSettings.h"
#include "KvSafeFile.h"

#include "KvDatabase.h"
#include "KvSelectionSet.h"
#include "KvSystemServices.h"

#include "AbstractViewPE.h"
#include "ColorMapping.h"
#include "Gs/GsClientViewInfo.h"

#include "fpdf_bookmark_ext.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <mutex>

namespace
{
const int kErrorStyle = 0x10;

// QCoreApplication::translate returns the source text when there is no application or translation,
// so this also works for messages that go to the log.
QString tr(const char* text)
{
    return QCoreApplication::translate("KvExportUtils", text);
}

// Shows a message of the merge. Boxes are only shown on the GUI thread: from another
// thread the message is posted to it, and without an application it goes to the log.
void reportMergeProblem(const QString& text)
{
    const QString title = tr("Merge PDF files");
    QCoreApplication* app = QCoreApplication::instance();
    // The null test comes first because the next one asks the application for its thread. The
    // posted call captures copies of both strings, since it runs after this function has returned
    // and the merging thread does not wait for it.
    if (!app)
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
    else if (QThread::currentThread() == app->thread())
        GetKvSystemServices()->messageBox(text, title, kErrorStyle);
    else
        QMetaObject::invokeMethod(
            app, [text, title] { GetKvSystemServices()->messageBox(text, title, kErrorStyle); },
            Qt::QueuedConnection);
}

// Codes other than the file and password errors, FPDF_ERR_FORMAT among them, end in the message
// about a damaged file.
QString loadProblem(unsigned long error, const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (error)
    {
    case FPDF_ERR_FILE:
        return tr("The PDF file %1 is missing or cannot be read.").arg(name);
    case FPDF_ERR_PASSWORD:
        return tr("The PDF file %1 is encrypted and needs a password.").arg(name);
    default:
        return tr("The PDF file %1 is damaged or is not a PDF file.").arg(name);
    }
}

// The PDF library is started and ended by each merge, so merges never overlap.
std::mutex g_mergeMutex;

// One merge between the library's start and end; answers the problem to report (empty
// when there is none or when it goes unreported).
bool mergeDocuments(const std::vector<std::wstring>& inputs, const std::wstring& output, QString& problem)
{
    // The caller must hold g_mergeMutex and have started the library. From here on failures leave
    // by break or fall through, so that the destination is closed at the end.
    FPDF_DOCUMENT destination = FPDF_CreateNewDocument();
    if (!destination)
        return false;
    bool saved = false;
    std::vector<std::wstring> titles;
    for (const std::wstring& input : inputs)
    {
        const QString path = QString::fromStdWString(input);
        // A pipe or a device would block the reading or never end: only files are read.
        const QFileInfo info(path);
        // A path that does not exist passes this test on purpose of the order: the load below then
        // fails and reports it as missing.
        if (info.exists() && !info.isFile())
        {
            problem = tr("The PDF file %1 is not a regular file (a folder, a device or a pipe).")
                          .arg(QDir::toNativeSeparators(path));
            break;
        }
        FPDF_DOCUMENT source = FPDF_LoadDocument(input.c_str(), nullptr);
        if (!source)
        {
            // The error code is read right after the failed load, before another library call can
            // change it.
            problem = loadProblem(FPDF_GetLastError(), path);
            break;
        }
        // The null page range imports all pages, and the current page count as index appends them:
        // after inputs of 3 and 2 pages, the next one goes in at index 5.
        if (FPDF_GetPageCount(source) == 0)
            problem = tr("The PDF file %1 holds no pages.").arg(QDir::toNativeSeparators(path));
        else if (!FPDF_ImportPages(destination, source, nullptr, FPDF_GetPageCount(destination)))
            problem =
                tr("The pages of the PDF file %1 could not be merged.").arg(QDir::toNativeSeparators(path));
        else
            titles.push_back(QFileInfo(path).baseName().toStdWString());
        // Closed before the problem is tested, so the source is released on success and on failure
        // alike.
        FPDF_CloseDocument(source);
        if (!problem.isEmpty())
            break;
    }
    // The output is opened only after each input has been imported; one failed input means that no
    // output file is touched.
    if (problem.isEmpty() && !titles.empty())
    {
        const QString outputPath = QString::fromStdWString(output);
        KvSafeFile::File file(outputPath);
        if (!file.open())
            problem = tr("The merged PDF file %1 cannot be created: %2")
                          .arg(QDir::toNativeSeparators(outputPath), file.errorText());
        else
        {
            // These are bare pointers into the strings of titles, which must stay unchanged until
            // the outline has been made.
            std::vector<FPDF_WIDESTRING> titleTexts;
            for (const std::wstring& title : titles)
                titleTexts.push_back(title.c_str());
            FPDF_BOOKMARK_CreateBookMarksForEachPage(destination, titleTexts.data(), int(titleTexts.size()));
            PrintToSingleFileHelper::CKvPDFFileWrite writer(&file);
            // The commit runs only if the library reports a complete save, so a partial file never
            // takes the place of the output.
            saved = FPDF_SaveAsCopy(destination, &writer, 0) == 1 && file.commit();
            if (!saved)
                problem = tr("The merged PDF file %1 could not be written: %2")
                              .arg(QDir::toNativeSeparators(outputPath), file.errorText());
        }
    }
    FPDF_CloseDocument(destination);
    return saved;
}
} // namespace

namespace KvExportUtils
{
CKvViewDrawInfo CreateDrawInfo(const CKvExportSettings& job, const unsigned int* palette)
{
    CKvViewDrawInfo info;
    const QRect sheet = job.GetPaper(OdDbPlotSettings::kPixels).toRect();
    // QRect::right() is left + width - 1, hence the + 1: a sheet from 0 to 799 is 800 pixels wide.
    const int width = sheet.right() + 1 - sheet.left();
    const int height = sheet.bottom() + 1 - sheet.top();

    // The cast is null for no database or one of another class. The viewport id then stays null
    // and the model background decides the palette.
    CKvDatabase* database = CKvDatabase::cast(job.GetDatabase()).get();
    OdDbObjectId viewportId;
    if (database)
    {
        viewportId = database->GetActiveViewportId(OdDbObjectId());
        // The drawing's viewport takes over what the host's view of it shows.
        if (OdGsView* view = database->gsViewForViewport(viewportId))
        {
            // The view names the viewport object it was made for, and that object receives the
            // view's settings below.
            OdGsClientViewInfo client;
            view->clientViewInfo(client);
            OdDbObjectPtr record = viewportId.openObject();
            OdAbstractViewPEPtr pe;
            // queryX returns a reference already counted for the caller; attach takes it over
            // without counting it again, which would leak it.
            if (!record.isNull())
                pe.attach(static_cast<OdAbstractViewPE*>(record->queryX(OdAbstractViewPE::desc())));
            OdDbObjectPtr shown = client.viewportObjectId.openObject(OdDb::kForWrite);
            if (!pe.isNull() && !shown.isNull())
                pe->setView(shown.get(), view);
        }
    }
    // Has to follow the block above, so that the draw information is read from the viewport after
    // it took over the host's view.
    info.InitializeFromDbViewport(viewportId, width, height, false);

    if (!palette)
    {
        CKvSystemServices* services = GetKvSystemServices();
        const bool paperLayout = database && !database->IsModelLayoutActive();
        palette = odcmAcadPalette(paperLayout ? services->layoutBackgroundColor()
                                              : services->modelBackgroundColor());
    }
    info.InitializePalette(palette);
    info.SetExtents(OdGeExtents3d(OdGePoint3d(-1e300, -1e300, -1e300), OdGePoint3d(1e300, 1e300, 1e300)));

    // The matrices apply from right to left: view size to 1, then to pixels with y flipped, then
    // the origin to the sheet's middle. On 800 by 600 pixels with a view of 40 by 30, (20, 15)
    // becomes (0.5, 0.5), (400, -300) and at last (800, 0), the top right corner. A view without
    // size is left out, as it would divide by zero.
    const double a = info.GetViewWidth(), b = info.GetViewHeight();
    if (a > 0 && b > 0)
        info.SetEyeToOutputMatrix(OdGeMatrix3d::translation(OdGeVector3d(width / 2.0, height / 2.0, 0)) *
                                  OdGeMatrix3d::scaling(OdGeVector3d(width, -height, 1)) *
                                  OdGeMatrix3d::scaling(OdGeVector3d(1 / a, 1 / b, 1)));
    info.SetFlag(CKvViewDrawInfo::kUnboundedExtents, true);
    info.SetPlotTransparency(job.UsePlotTransparency());
    return info;
}

// The returned pointers keep the objects open for reading for as long as the array lives.
OdArray<OdDbObjectPtr> GetSelectedObjects(const CKvSelectionSet* selection)
{
    OdArray<OdDbObjectPtr> objects;
    if (!selection)
        return objects;
    for (OdUInt32 i = 0; i < selection->numEntities(); ++i)
        objects.append(selection->objectIdAt(i).openObject(OdDb::kForRead));
    return objects;
}

OdArray<OdDbObjectPtr> GetSelectedObjects(const CKvExportSettings& job)
{
    return GetSelectedObjects(job.GetSelectionSet());
}

bool joinPDFFiles(const std::vector<std::wstring>& inputs, const std::wstring& output)
{
    if (inputs.empty())
        return false;
    QString problem;
    bool saved = false;
    {
        // The lock covers both the start and the end of the library, because ending it would pull
        // it from under another merge. The mutex is not recursive, so the block must close before
        // a message box can start a merge on this thread.
        std::lock_guard<std::mutex> lock(g_mergeMutex);
        FPDF_InitLibrary();
        saved = mergeDocuments(inputs, output, problem);
        FPDF_DestroyLibrary();
    }
    // Reported once the library is ended: a box's event loop may start another merge.
    if (!problem.isEmpty())
        reportMergeProblem(problem);
    return saved;
}
} // namespace KvExportUtils

namespace PrintToSingleFileHelper
{
// The base record is filled with version 1 and the callback. The stream is only borrowed and must
// outlive the save.
CKvPDFFileWrite::CKvPDFFileWrite(QIODevice* stream)
    : FPDF_FILEWRITE_{1, &WriteBlockFunction}, m_stream(stream)
{
}

int CKvPDFFileWrite::WriteBlockFunction(FPDF_FILEWRITE_* writer, const void* data, unsigned long size)
{
    if (!writer)
        return 0;
    // The library hands back the plain record it was given; the cast is valid only because that
    // record is the base of a CKvPDFFileWrite.
    QIODevice* stream = static_cast<CKvPDFFileWrite*>(writer)->m_stream;
    if (!stream)
        return 0;
    const auto length = static_cast<qint64>(size);
    // QIODevice::write returns -1 on an error and may take fewer bytes than asked; both differ
    // from the length and give 0, which tells the library to stop.
    return stream->write(static_cast<const char*>(data), length) == length ? 1 : 0;
}
} // namespace PrintToSingleFileHelper
