/*
 * Keeps a print configuration in step with an XML file. Opening an existing configuration parses
 * its file and passes the root element to readValues; document does the reverse and builds the XML
 * from the present values. markSaved records that XML and the name, and isChanged compares the
 * present state with them, so that writeBack, which the destructor runs, leaves an unchanged
 * configuration's file alone. The element and attribute names used in readValues and document have
 * to agree, or a value is lost between writing and reading.
 */
#include "KvFilePlotSettings.h"

#include "KvPlotSettings.h"
#include "KvPlotSettingsInternal.h"
#include "KvPrintConfigFiles.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"

#include "KvSystemServices.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

namespace
{
// Written by document and demanded by load, which refuses a file with another root element.
const char* const kRoot = "PrintConfiguration";
const wchar_t* const kShownCustomPaperPrefix = L"Custom Size-";

// Readers take a missing element, a missing attribute or an unreadable number as 0 or "".
QString text(const QDomElement& element, const char* attribute)
{
    return element.attribute(QLatin1String(attribute));
}

// The whole text must be a whole number: "1.5" gives 0, not 1.
qlonglong integer(const QDomElement& element, const char* attribute)
{
    return text(element, attribute).toLongLong();
}

// An enumeration's value: the page setup keeps it in 16 bits, so a larger number is cut to
// its low 16 bits (signed); 0 (as for a missing value) when that lies outside 0 to last.
template <typename Enum> Enum enumeration(const QDomElement& element, const char* attribute, Enum last)
{
    // For example, 65537 is cut to 1 and accepted if last is at least 1; 65535 becomes -1 and so
    // gives 0; with a last of 3, the number 4 gives 0 too.
    const qint16 value = static_cast<qint16>(static_cast<quint16>(integer(element, attribute) & 0xFFFF));
    return static_cast<Enum>(value >= 0 && value <= static_cast<qint16>(last) ? value : 0);
}

double real(const QDomElement& element, const char* attribute)
{
    return text(element, attribute).toDouble();
}

// A null parent gives a null child, whose attributes read as empty. Nested lookups, such as the
// view inside the print range, therefore need no checks in between.
QDomElement child(const QDomElement& parent, const char* name)
{
    return parent.firstChildElement(QLatin1String(name));
}

// QDom nodes are handles to shared data: the parent passed by value is still the node in the
// document, and attributes set on the returned element land in the document too.
QDomElement append(QDomDocument& document, QDomNode parent, const char* name)
{
    QDomElement element = document.createElement(QLatin1String(name));
    parent.appendChild(element);
    return element;
}

void setFlag(QDomElement& element, const char* attribute, bool value)
{
    element.setAttribute(QLatin1String(attribute), static_cast<qlonglong>(value ? 1 : 0));
}

void setInteger(QDomElement& element, const char* attribute, qlonglong value)
{
    element.setAttribute(QLatin1String(attribute), value);
}

void setReal(QDomElement& element, const char* attribute, double value)
{
    element.setAttribute(QLatin1String(attribute), value);
}

bool sameFile(const QString& first, const QString& second)
{
    // The canonical path resolves links and is empty for a missing file. Without the existence
    // tests, two missing files would compare as the same one.
    const QFileInfo a(first);
    const QFileInfo b(second);
    return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}
} // namespace

CKvString CKvFilePlotSettings_filePath()
{
    return GetKvSystemServices()->printConfigFolder();
}

CKvFilePlotSettings::CKvFilePlotSettings(const CKvString& name, bool isNew)
    : m_folder(CKvFilePlotSettings_filePath()), m_storedName(name)
{
    open(isNew);
}

CKvFilePlotSettings::CKvFilePlotSettings(const CKvString& folder, const CKvString& name, bool isNew)
    : m_folder(folder), m_storedName(name)
{
    open(isNew);
}

CKvFilePlotSettings::CKvFilePlotSettings(const CKvPlotSettingsBase& source) : CKvPrintSettings()
{
    // The stored name is still empty here, so the destructor writes no file unless a stored name
    // is given later.
    copyObject(source);
}

CKvFilePlotSettings::CKvFilePlotSettings(const CKvFilePlotSettings& source)
    : CKvPrintSettings(), m_folder(source.m_folder), m_storedName(source.m_storedName)
{
    // The last-saved records are not copied and start out empty, which is why a valid copy differs
    // from them and is written back to the same file even if nobody edits it.
    copyObject(source);
}

CKvFilePlotSettings::~CKvFilePlotSettings()
{
    // The result is dropped, as a destructor has no way to hand it on; by then a failure has been
    // logged.
    writeBack();
}

CKvFilePlotSettings& CKvFilePlotSettings::operator=(const CKvPlotSettingsBase& source)
{
    if (this != &source)
        copyObject(source);
    return *this;
}

CKvFilePlotSettings& CKvFilePlotSettings::operator=(const CKvFilePlotSettings& source)
{
    if (this != &source)
    {
        m_folder = source.m_folder;
        m_storedName = source.m_storedName;
        copyObject(source);
    }
    return *this;
}

void CKvFilePlotSettings::open(bool isNew)
{
    // Calls the base setter by its qualified name, because this class's own setName would show a
    // message for a refused name, even one that came from a file. The check below decides between
    // message and log.
    CKvPlotSettingsImpl::setName(m_storedName);
    if (!KvPrintConfigFiles::isSafeName(m_storedName))
    {
        // A name from the host is reported; a file's name is only logged, as reading shows
        // no message of its own for it.
        if (isNew)
            KvPrintConfigFiles::reportUnsafeName(m_storedName);
        else
            KvPrintConfigFiles::log("CKvFilePlotSettings::load",
                                    QStringLiteral("not a valid configuration name: ") +
                                        m_storedName.toQString());
        m_storedName = CKvString();
        return;
    }
    // Nothing is recorded as saved for a new configuration, so isChanged is true from the start
    // and the first write-back makes the file even if no value was set.
    if (isNew)
        return;
    // The values just read become the baseline, so a configuration that is only read is not
    // rewritten. If a.cfg holds the name b, the baseline name is b while the stored name is a: the
    // file stays where it is until something changes, and the write-back then tries to move it to
    // b.cfg.
    if (load(filePath()))
        markSaved();
    else
        m_storedName = CKvString();
}

int CKvFilePlotSettings::storageType() const
{
    return kConfigurationFile;
}

bool CKvFilePlotSettings::isValid()
{
    return !m_storedName.isEmpty();
}

void CKvFilePlotSettings::setDatabase(OdDbDatabase* database)
{
    CKvPrintSettings::setDatabase(database);
    m_lastSaved.setDatabase(database);
}

CKvString CKvFilePlotSettings::filePath() const
{
    // The extension is added, not substituted, so the stored name plan.v2 gives plan.v2.cfg.
    const QString file = (m_storedName + CKvString(L".cfg")).toQString();
    return CKvString(QDir::cleanPath(QDir(m_folder.toQString()).absoluteFilePath(file)));
}

void CKvFilePlotSettings::setFilePath(CKvString path)
{
    const QFileInfo info(path.toQString());
    m_folder = CKvString(info.absolutePath());
    m_storedName = CKvString(info.baseName());
}

void CKvFilePlotSettings::invalidate()
{
    m_storedName = CKvString();
}

CKvFilePlotSettings* CKvFilePlotSettings::from(const CKvPlotSettings& handle)
{
    CKvPlotSettingsBase* settings = handle.get();
    // A handle can wrap another handle, and the storage type is what justifies the static_cast. A
    // null at any step ends the loop, and the dynamic_cast then passes the null on.
    while (settings && settings->storageType() == kHandle)
        settings = static_cast<CKvPlotSettings*>(settings)->get();
    return dynamic_cast<CKvFilePlotSettings*>(settings);
}

// The name is compared separately because document writes no element for it: renaming alone would
// leave the bytes equal. The indent of 4 has to match the one in markSaved, or every comparison
// would find a difference.
bool CKvFilePlotSettings::isChanged()
{
    // Compared by what the file would hold, so that values the file cannot tell apart (an
    // unset transparency, an empty device) do not count as changes.
    return name().compare(m_lastSavedName) != 0 || document().toByteArray(4) != m_lastSavedDocument;
}

bool CKvFilePlotSettings::setName(const CKvString& name)
{
    if (!KvPrintConfigFiles::isSafeName(name))
    {
        KvPrintConfigFiles::reportUnsafeName(name);
        return false;
    }
    return CKvPrintSettings::setName(name);
}

// --- reading ---------------------------------------------------------------------------------

bool CKvFilePlotSettings::load()
{
    return load(filePath());
}

bool CKvFilePlotSettings::load(const CKvString& path)
{
    QDomDocument document;
    if (!KvPrintConfigFiles::read(path.toQString(), document))
    {
        KvPrintConfigFiles::showMessage(
            QT_TRANSLATE_NOOP("PrintConfig", "Load Print Configuration"),
            QT_TRANSLATE_NOOP("PrintConfig",
                              "Cannot load \"%1\".\n\nFile is not a valid print configuration file."),
            path.toQString());
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(kRoot))
    {
        KvPrintConfigFiles::showMessage(
            QT_TRANSLATE_NOOP("PrintConfig", "Load Print Configuration"),
            QT_TRANSLATE_NOOP("PrintConfig",
                              "Can not load \"%1\". File is no valid Print Configuration file"),
            path.toQString());
        return false;
    }
    // Reached after both checks, so a refused file leaves the present values untouched.
    readValues(root, path);
    return true;
}

CKvString CKvFilePlotSettings::canonicalPaperName(const CKvString& device, const CKvString& paper)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvPlPlotConfig* config = manager ? manager->getConfig(device) : nullptr;
    // Without a configuration for the device there are no papers to search, so the name is kept as
    // read.
    if (!config || paper.isEmpty())
        return paper;
    OdString found;
    // A name the device knows is replaced by the spelling that hasMedia reports in found.
    if (config->hasMedia(paper.toOdString(), &found))
        return CKvString(found);
    // Files written with the shown name of the paper.
    const CKvString prefix(kShownCustomPaperPrefix);
    // The prefix is cut off before the lookup: "Custom Size-A" is looked up as "A". If that finds
    // nothing, the full name with its prefix is returned.
    const CKvString local = paper.startsWith(prefix) ? paper.mid(prefix.length()) : paper;
    const CKvString canonical = toSystemPaperName(device, local);
    return canonical.isEmpty() ? paper : canonical;
}

void CKvFilePlotSettings::readValues(const QDomElement& root, const CKvString& path)
{
    // The page setup's own setters, past the validator; only the offset goes through it.
    CKvString name(text(child(root, "Name"), "Value"));
    // A replacement character stands for a reference that XML cannot hold (read so since
    // earlier versions wrote them): not the name that was stored.
    if (!name.isEmpty() && (!KvPrintConfigFiles::isSafeName(name) ||
                            name.toQString().contains(QChar(QChar::ReplacementCharacter))))
    {
        KvPrintConfigFiles::log(
            "CKvFilePlotSettings::load",
            QStringLiteral("the name in the file is not valid, the file's own name is used: ") +
                path.toQString());
        // Emptied so that a refused name takes the same path as a missing one.
        name = CKvString();
    }
    // Only the last suffix is dropped, so plan.v2.cfg gives plan.v2, the reverse of how filePath
    // adds the extension.
    if (name.isEmpty())
        name = CKvString(QFileInfo(path.toQString()).completeBaseName());
    CKvPlotSettingsImpl::setName(name);
    // Just the number 1 means model, whereas the flags further down take any number other than 0
    // as set.
    CKvPlotSettingsImpl::setModel(integer(child(root, "ModelType"), "Value") == 1);
    const CKvString device(text(child(root, "Printer"), "Name"));
    CKvPlotSettingsImpl::setSystemPrinterName(device);

    const QDomElement paper = child(root, "Paper");
    // The paper is searched for among the papers of the device read above, so the device name has
    // to be known first.
    CKvPlotSettingsImpl::setSystemPaperName(canonicalPaperName(device, CKvString(text(paper, "Name"))));
    CKvPlotSettingsImpl::setPaperUnits(enumeration(paper, "Units", OdDbPlotSettings::kPixels));
    CKvPlotSettingsImpl::setPaperSize(real(paper, "Width"), real(paper, "Height"));
    // The margins are passed as left, top, right, bottom. document writes them in another order,
    // which does no harm because attributes are found by name.
    CKvPlotSettingsImpl::setMargins(real(paper, "LeftMargin"), real(paper, "TopMargin"),
                                    real(paper, "RightMargin"), real(paper, "BottomMargin"));

    const QDomElement scale = child(root, "Scale");
    const bool useStdScale = integer(scale, "UseStdScale") != 0;
    CKvPlotSettingsImpl::setScaleType(enumeration(scale, "Type", OdDbPlotSettings::k1000_1));
    CKvPlotSettingsImpl::setScaleFactor(real(scale, "Scalefactor"));
    CKvPlotSettingsImpl::setCustomPrintScale(real(scale, "Numerator"), real(scale, "Denominator"));
    CKvPlotSettingsImpl::setUseStdScale(useStdScale);
    // A standard scale whose factor is missing from the file would otherwise stay at 0, so it
    // becomes 1. The test is limited to standard scales; a custom scale keeps its numerator and
    // denominator as read.
    if (useStdScale && std::fabs(CKvPlotSettingsImpl::scaleFactor()) <= 1e-10)
        CKvPlotSettingsImpl::setScaleFactor(1.0);
    CKvPlotSettingsImpl::setScaleLineweights(integer(scale, "ScaleLineweights") != 0);

    const QDomElement range = child(root, "Printrange");
    CKvPlotSettingsImpl::setPlotType(enumeration(range, "Type", OdDbPlotSettings::kLayout));
    // Found by name in the drawing's views: dropped while the configuration has no drawing.
    CKvPlotSettingsInternal(*object()).setViewName(CKvString(text(child(range, "View"), "Name")));
    const QDomElement window = child(range, "Window");
    CKvPlotSettingsImpl::setWindow(
        Window{real(window, "xMin"), real(window, "yMin"), real(window, "xMax"), real(window, "yMax")});

    CKvPlotSettingsImpl::setCurrentStylesheet(CKvString(text(child(root, "PrintStyleTable"), "Name")));

    const QDomElement shaded = child(root, "Shadedviews");
    CKvPlotSettingsImpl::setShadePlot(enumeration(shaded, "Style", OdDbPlotSettings::kRenderPreset));
    CKvPlotSettingsImpl::setShadePlotResLevel(enumeration(shaded, "Quality", OdDbPlotSettings::kCustom));
    CKvPlotSettingsImpl::setShadePlotCustomDPI(static_cast<int>(integer(shaded, "CustomDPI")));

    CKvPlotSettingsImpl::setRotation(
        enumeration(child(root, "Orientation"), "Rotation", OdDbPlotSettings::k270degrees));

    const QDomElement offset = child(root, "Offset");
    CKvPlotSettingsImpl::setCentered(integer(offset, "Centered") != 0);
    setOffset(Offset{real(offset, "x"), real(offset, "y")});
    CKvPlotSettingsImpl::setPaperImageOrigin(OdGePoint2d(real(offset, "pio_x"), real(offset, "pio_y")));

    const QDomElement options = child(root, "Options");
    CKvPlotSettingsImpl::setUsePrintStyles(integer(options, "UsePrintStyles") != 0);
    CKvPlotSettingsImpl::setDisplayPrintStyles(integer(options, "DisplayPrintStyles") != 0);
    CKvPlotSettingsImpl::setUseLineWeights(integer(options, "UseLineWeights") != 0);
    CKvPlotSettingsImpl::setPrintSheetLast(integer(options, "PrintSheetLast") != 0);
    CKvPlotSettingsImpl::setHideGeometry(integer(options, "HideGeometry") != 0);
    CKvPlotSettingsImpl::setPrintToFile(integer(options, "PrintToFile") != 0);
    CKvPlotSettingsImpl::setNumberOfCopies(static_cast<int>(integer(options, "NumberOfCopies")));
    // A missing attribute must not be read as 0 here: the present setting stays, since document
    // leaves the attribute out for an unset value.
    if (options.hasAttribute(QStringLiteral("UsePlotTransparency")))
        CKvPlotSettingsImpl::setUsePlotTransparency(integer(options, "UsePlotTransparency") != 0);
}

// --- writing ---------------------------------------------------------------------------------

bool CKvFilePlotSettings::save(CKvString path)
{
    QString target = path.toQString();
    if (QFileInfo(target).isRelative())
        target = QDir(CKvFilePlotSettings_filePath().toQString()).absoluteFilePath(target);
    return KvPrintConfigFiles::write(document(), target);
}

// Used both for writing and for detecting changes. A value that is not written here is neither
// kept in the file nor noticed by isChanged, so a new setting needs a line here and its
// counterpart in readValues.
QDomDocument CKvFilePlotSettings::document()
{
    QDomDocument document;
    QDomElement root = document.createElement(QLatin1String(kRoot));
    document.appendChild(root);
    QDomElement model = append(document, root, "ModelType");
    setFlag(model, "Value", isModel());
    QDomElement printer = append(document, root, "Printer");
    printer.setAttribute(QStringLiteral("Name"), systemPrinterName().toQString());

    // The canonical name, which reads back whatever language the papers are shown in.
    QDomElement paper = append(document, root, "Paper");
    paper.setAttribute(QStringLiteral("Name"), systemPaperName().toQString());
    setReal(paper, "Width", paperWidth());
    setReal(paper, "Height", paperHeight());
    setReal(paper, "TopMargin", topMargin());
    setReal(paper, "RightMargin", rightMargin());
    setReal(paper, "BottomMargin", bottomMargin());
    setReal(paper, "LeftMargin", leftMargin());
    setInteger(paper, "Units", paperUnits());

    QDomElement scale = append(document, root, "Scale");
    setFlag(scale, "UseStdScale", useStdScale());
    setInteger(scale, "Type", scaleType());
    setReal(scale, "Scalefactor", scaleFactor());
    setReal(scale, "Numerator", numerator());
    setReal(scale, "Denominator", denominator());
    setFlag(scale, "ScaleLineweights", scaleLineweights());

    QDomElement range = append(document, root, "Printrange");
    setInteger(range, "Type", plotType());
    QDomElement view = append(document, range, "View");
    view.setAttribute(QStringLiteral("Name"), viewName().toQString());
    QDomElement window = append(document, range, "Window");
    // Qualified because the local element named window hides the method of that name.
    const Window area = CKvPlotSettingsImpl::window();
    setReal(window, "xMin", area.x1);
    setReal(window, "yMin", area.y1);
    setReal(window, "xMax", area.x2);
    setReal(window, "yMax", area.y2);

    QDomElement styles = append(document, root, "PrintStyleTable");
    // The shown entry for no style table is written as an empty name, which keeps its display
    // wording out of the file.
    const CKvString stylesheet = currentStylesheet();
    styles.setAttribute(QStringLiteral("Name"),
                        stylesheet.compare(shownNoneDevice()) == 0 ? QString() : stylesheet.toQString());

    QDomElement shaded = append(document, root, "Shadedviews");
    setInteger(shaded, "Style", shadePlot());
    setInteger(shaded, "Quality", shadePlotResLevel());
    setInteger(shaded, "CustomDPI", shadePlotCustomDPI());

    QDomElement orientation = append(document, root, "Orientation");
    setInteger(orientation, "Rotation", rotation());

    QDomElement offsetElement = append(document, root, "Offset");
    setFlag(offsetElement, "Centered", centered());
    const Offset origin = offset();
    setReal(offsetElement, "x", origin.x);
    setReal(offsetElement, "y", origin.y);
    const OdGePoint2d imageOrigin = paperImageOrigin();
    setReal(offsetElement, "pio_x", imageOrigin.x);
    setReal(offsetElement, "pio_y", imageOrigin.y);

    QDomElement options = append(document, root, "Options");
    setFlag(options, "UsePrintStyles", usePrintStyles());
    setFlag(options, "DisplayPrintStyles", displayPrintStyles());
    setFlag(options, "UseLineWeights", useLineWeights());
    setFlag(options, "PrintSheetLast", printSheetLast());
    setFlag(options, "HideGeometry", hideGeometry());
    // The qualified calls take the base class's own values, past any override, and readValues sets
    // the same ones back.
    setFlag(options, "PrintToFile", CKvPlotSettingsImpl::printToFile());
    setInteger(options, "NumberOfCopies", CKvPlotSettingsImpl::numberOfCopies());
    const int transparency = usePlotTransparency();
    // The setting has three states: -1 is unset and writes no attribute, while 0 and 1 are written
    // as they are.
    if (transparency != -1)
        setFlag(options, "UsePlotTransparency", transparency == 1);

    return document;
}

bool CKvFilePlotSettings::save()
{
    const CKvString path = filePath();
    if (!save(path))
    {
        KvPrintConfigFiles::log("CKvFilePlotSettings::save",
                                QStringLiteral("cannot write ") + path.toQString());
        return false;
    }
    // Done only after a successful write. After a failure the old baseline stays, so unsaved
    // changes are still seen as changes and the destructor tries again.
    markSaved();
    return true;
}

void CKvFilePlotSettings::markSaved()
{
    // The name and the document have to be recorded together, as isChanged compares both; updating
    // just one would leave the configuration looking changed after a save.
    m_lastSaved.copyObject(*this);
    m_lastSavedName = name();
    m_lastSavedDocument = document().toByteArray(4);
}

bool CKvFilePlotSettings::writeBack()
{
    // Having nothing to write counts as success, both for an invalid configuration and for an
    // unchanged one.
    if (m_storedName.isEmpty() || !isChanged())
        return true;
    const CKvString newName = name();
    // With the name unchanged no move is needed, and the file is rewritten in place.
    if (newName.compare(m_storedName) == 0)
        return save();

    // The file of the new name is written whole before the old file goes, so that a failed
    // write (a full disk) leaves the configuration in its old file. It moves only to a file
    // of its own in the folder; otherwise it keeps its old name and file.
    const QString from = filePath().toQString();
    const QString to = QDir::cleanPath(
        QDir(m_folder.toQString()).absoluteFilePath((newName + CKvString(L".cfg")).toQString()));
    const char* const function = "CKvFilePlotSettings::writeBack";
    // An empty text means that the move went through. written tells the two successful ways apart:
    // true when the new file already holds the values, false when the old file was merely renamed.
    QString problem;
    bool written = false;
    // The order of the branches matters. The name is checked before the new path is acted on. The
    // same-file test precedes the existence test, which would otherwise refuse another spelling of
    // the file's own name; writing and then removing would also delete the file just written. The
    // link test catches a link whose target is missing, for which exists answers false.
    if (!KvPrintConfigFiles::isSafeName(newName))
        problem = QStringLiteral("the name is not valid: ");
    else if (sameFile(from, to))
    {
        // The same file under another spelling: renamed in place, then written.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            problem = QStringLiteral("cannot rename to ");
    }
    else if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        problem = QStringLiteral("a file of that name exists: ");
    else if (!save(CKvString(to)))
        problem = QStringLiteral("cannot write ");
    else
    {
        written = true;
        // There may be no old file, as when a new configuration is renamed before its first write.
        // An old file that cannot be removed does not make the move fail, because the values are
        // already in the new one.
        if (QFileInfo::exists(from) && !QFile::remove(from))
            KvPrintConfigFiles::log(function, QStringLiteral("the old file stays: ") + from);
    }

    if (!problem.isEmpty())
    {
        KvPrintConfigFiles::log(function,
                                problem + to + QStringLiteral("; the configuration keeps its old name"));
        // The stored name has not changed yet, so save writes to the old file: the edited values
        // are kept and only the renaming is given up.
        CKvPlotSettingsImpl::setName(m_storedName);
        return save();
    }
    // Changed before save, because filePath builds the target from it. After a rename the stored
    // name thus matches the file on disk even if the write that follows fails.
    m_storedName = newName;
    if (!written)
        return save();
    // The other save only wrote the file, so the baseline is set here. After a move from a to b,
    // the stored name and last-saved name are both b, and a further write-back finds nothing to
    // do.
    markSaved();
    return true;
}
