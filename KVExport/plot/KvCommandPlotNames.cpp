// Output file names and standard scale names of CKvCommandPlotBase.
#include "KvCommandPlotBase.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"

#include "DbLayout.h"
#include "KvCommandContext.h"
#include "KvCommandHost.h"
#include "KvSystemServices.h"
#include "KvUserIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <utility>
#include <vector>

namespace
{
// Used both to read the remembered folder and to store the chosen file, so the two calls must keep
// the same kind for the next dialog to find it.
const int kPlotOutputFolderKind = 6;
const int kWriteProtectedMessageFlags = 0x30;

// The context string is part of the translation lookup, as is the exact text; changing either
// loses existing translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("CKvCommandPlotBase", text);
}

// A part of a file name with every character that a file name may not hold replaced, so
// that the part cannot name another folder.
QString fileNamePart(QString part)
{
    // Control characters below 0x20 are replaced as well. Each bad character gives one "_", so
    // "A/B:1" becomes "A_B_1" and the length is kept.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : part)
        if (c.unicode() < 0x20 || forbidden.contains(c))
            c = QLatin1Char('_');
    // These two hold no forbidden character and would pass the loop, yet they name folders; ".."
    // becomes "__".
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        part.fill(QLatin1Char('_'));
    return part;
}

// An id that opens no layout gives an empty name, and the default file name then has nothing
// between "-" and the extension's dot.
CKvString layoutName(const OdDbObjectId& layoutId)
{
    OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead).get());
    return layout.isNull() ? CKvString() : CKvString(layout->getLayoutName());
}

// Only a negative mode asks the host's switch; 0 and positive modes decide by themselves.
bool useDialog(int mode)
{
    if (mode > 0)
        return true;
    if (mode == 0)
        return false;
    return KvFileDialogSwitch();
}

// Replaces 0 by the main window's id; the result is still 0 when the host has no main window.
unsigned long long parentWindowId(unsigned long long windowId)
{
    if (windowId != 0)
        return windowId;
    QWidget* mainWindow = GetKvSystemServices()->mainWindow();
    return mainWindow ? static_cast<unsigned long long>(mainWindow->winId()) : 0;
}

// An existing file that this process may not write, or that nobody may write (also when
// the process could override the permissions).
bool isWriteProtected(const CKvString& fileName)
{
    // A file that does not exist is never protected, so a new name passes. The permission bits are
    // tested separately because isWritable can be true for a privileged process on a read-only
    // file.
    const QFileInfo file(fileName.toQString());
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return file.exists() && (!file.isWritable() || !(file.permissions() & anyWrite));
}
} // namespace

CKvString CKvCommandPlotBase::DefaultOutputFileName(const QString& folder, const QString& drawingFileName,
                                                    const QString& layoutName, const QString& extension)
{
    // completeBaseName drops the folder and only the last suffix. With folder "/out/", drawing
    // "/x/plan.v2.dwg", layout "A/1" and extension "pdf" the result is "/out/plan.v2-A_1.pdf".
    // Folder and extension are used as given.
    const QString baseName = fileNamePart(QFileInfo(drawingFileName).completeBaseName());
    return folder + baseName + QLatin1Char('-') + fileNamePart(layoutName) + QLatin1Char('.') + extension;
}

// Builds a default name from the drawing, layout and current configuration, prompts with it, then
// checks the answer for write protection. The answer arrives in fileName.
int CKvCommandPlotBase::GetOutputFileName(CKvCommandContext* context, CKvString& fileName,
                                          const OdDbObjectId& layoutId, unsigned long long windowId, int mode)
{
    const CKvString layout = layoutName(layoutId);
    CKvUserIO* userIO = GetKvUserIO(context);

    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvPlPlotConfig* config = manager ? manager->getCurrentConfig() : nullptr;
    if (!config)
        return kFailure;
    CKvString extension;
    CKvString filter;
    config->getDefaultFileExtension(extension, filter);

    bool dialog = useDialog(mode);
    QString folder;
    if (dialog)
    {
        CKvString remembered;
        KvGetRememberedFolder(kPlotOutputFolderKind, remembered, context);
        folder = remembered.toQString();
        // Both separators are accepted because Qt paths use "/" even where the native separator is
        // a backslash; without this test such a folder would get a second one.
        if (!folder.endsWith(QDir::separator()) && !folder.endsWith(QLatin1Char('/')))
            folder += QDir::separator();
    }
    else
        folder = QFileInfo(KvFolderSettingsPath().toQString()).absolutePath() + QDir::separator();

    // Without a context the drawing name is empty, so the default name begins with "-".
    const QString drawingFile = context ? context->drawingFileName().toQString() : QString();
    const CKvString defaultName =
        DefaultOutputFileName(folder, drawingFile, layout.toQString(), extension.toQString());
    const CKvString prompt = dialog ? tr("Save File As") : tr("Specify file name");
    if (!userIO)
        return kFailure;
    userIO->setKeywords(0, std::vector<std::pair<CKvString, CKvString>>());

    // The flag goes in by address, so the prompt can change it; it is not read again here.
    int result = userIO->getFileName(&dialog, prompt, defaultName, 0, fileName, parentWindowId(windowId), 4,
                                     prompt, extension, filter, defaultName, 0, 0, 0, 0);
    KvRememberFile(kPlotOutputFolderKind, fileName);

    // Only an accepted name is checked; a cancel or another prompt result goes back unchanged.
    if (result == kSuccess && isWriteProtected(fileName))
    {
        CKvHostApp* host = GetKvSystemServices()->hostApp();
        const QString text = tr("File \"%1\" is write protected.\nMake sure that file is not open.")
                                 .arg(QFileInfo(fileName.toQString()).fileName());
        GetKvSystemServices()->messageBox(text, host ? host->appName() : CKvString(),
                                          kWriteProtectedMessageFlags);
        // fileName still holds the refused name, so callers must go by the result and not by
        // whether a name is present.
        result = kWriteProtected;
    }
    return result;
}

namespace
{
// The scale is paperUnits to drawingUnits. "1/8=1'" is 0.125 to 12, that is 1:96, with the foot
// counted as 12; enlargements keep the paper at 1, so "2:1" is 1 to 0.5.
struct ScaleRow
{
    const char* name;
    double paperUnits;
    double drawingUnits;
};

// Five of the numbers are single-precision values, as the host has always given them.
const ScaleRow kScales[] = {
    {"1/128=1'", double(0.007813f), 12},
    {"1/64=1'", double(0.01563f), 12},
    {"1/32=1'", 0.03125, 12},
    {"1/16=1'", 0.0625, 12},
    {"3/32=1'", 0.09375, 12},
    {"1/8=1'", 0.125, 12},
    {"3/16=1'", 0.1875, 12},
    {"1/4=1'", 0.25, 12},
    {"3/8=1'", 0.375, 12},
    {"1/2=1'", 0.5, 12},
    {"3/4=1'", 0.75, 12},
    {"1=1'", 1, 12},
    {"3=1'", 3, 12},
    {"6=1'", 6, 12},
    {"1'=1'", 12, 12},
    {"1:1", 1, 1},
    {"1:2", 1, 2},
    {"1:4", 1, 4},
    {"1:8", 1, 8},
    {"1:10", 1, 10},
    {"1:16", 1, 16},
    {"1:20", 1, 20},
    {"1:30", 1, 30},
    {"1:40", 1, 40},
    {"1:50", 1, 50},
    {"1:100", 1, 100},
    {"2:1", 1, 0.5},
    {"4:1", 1, 0.25},
    {"8:1", 1, 0.125},
    {"10:1", 1, double(0.1f)},
    {"100:1", 1, double(0.01f)},
    {"1000:1", 1, double(0.001f)},
};
} // namespace

// Compares the whole name exactly, spaces included, and writes the outputs only on a match. "1:8"
// gives 1 and 8; "1:3" is not in the table, so it returns false and leaves both values as they
// were.
bool CKvCommandPlotBase::GetScaleFromScaleType(QString name, double& paperUnits, double& drawingUnits)
{
    for (const ScaleRow& row : kScales)
        if (name == QLatin1String(row.name))
        {
            paperUnits = row.paperUnits;
            drawingUnits = row.drawingUnits;
            return true;
        }
    return false;
}
