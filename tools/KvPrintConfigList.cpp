// kvprintconfig: lists the named print configurations of a print-configuration folder
// ("config.map" and its ".cfg" files) through the library, as the host would see them.
//
//     kvprintconfig FOLDER
//
// The folder is read from a temporary copy, so nothing in it is ever changed.

#include "KvFilePlotSettingsList.h"
#include "KvPlotMain.h"
#include "KvPlotSettings.h"
#include "KvPlotSettingsList.h"
#include "KvPlotSettingsManagerImpl.h"

#include "DbPlotSettingsValidator.h"
#include "KvKernelTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>

// The offscreen platform plugin does not free its screen at exit; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by name; a "leak:" line hides leaks whose stack trace
    // matches the pattern after it.
    return "leak:libqoffscreen.so\n";
}

namespace
{
// Indexed directly by the plotType() value, so the order matters, and the bound of 6 in print()
// must change along with the number of entries.
const char* const kPlotTypes[] = {"display", "extents", "limits", "view", "window", "layout"};
const char* const kUnits[] = {"in", "mm", "px"};

// Returns "-" for an empty value so that a field never prints blank. The result is a temporary: in
// print() its c_str() stays valid only until the end of the printf statement that uses it.
std::string text(const CKvString& value)
{
    return value.isEmpty() ? std::string("-") : value.toUtf8();
}

// Copies only the files directly inside the folder; subfolders are not entered. QFile::copy does
// not overwrite, so the target should start empty. The first failure returns false and leaves the
// files already copied in place.
bool copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files))
        if (!QFile::copy(entry.absoluteFilePath(), QDir(to).filePath(entry.fileName())))
            return false;
    return true;
}

void print(CKvPlotSettings& settings)
{
    const int type = settings.plotType();
    const int units = settings.paperUnits();
    std::printf("%s\n", text(settings.name()).c_str());
    std::printf("    space:       %s\n", settings.isModel() ? "model" : "paper");
    std::printf("    device:      %s\n", text(settings.printerName()).c_str());
    // A unit outside 0 to 2 prints "?" instead of reading past kUnits; 1 gives "mm".
    std::printf("    paper:       %s (%g x %g %s, margins %g/%g/%g/%g)\n", text(settings.systemPaperName()).c_str(),
                settings.paperWidth(), settings.paperHeight(), units >= 0 && units < 3 ? kUnits[units] : "?",
                settings.leftMargin(), settings.topMargin(), settings.rightMargin(), settings.bottomMargin());
    // The rotation value counts quarter turns, so 3 prints as 270 degrees.
    std::printf("    rotation:    %d degrees\n", 90 * static_cast<int>(settings.rotation()));
    std::printf("    plot area:   %s\n", type >= 0 && type < 6 ? kPlotTypes[type] : "?");
    if (settings.useStdScale())
        std::printf("    scale:       standard scale %d\n", static_cast<int>(settings.scaleType()));
    else
        std::printf("    scale:       %g : %g\n", settings.numerator(), settings.denominator());
    std::printf("    style table: %s\n", text(settings.currentStylesheet()).c_str());
    std::printf("    offset:      %g, %g%s\n", settings.offset().x, settings.offset().y,
                settings.centered() ? " (centred)" : "");
    std::printf("    copies:      %d%s\n", settings.numberOfCopies(), settings.printToFile() ? ", to file" : "");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kvprintconfig FOLDER\n";
        return 2;
    }
    // Without a display, Qt could not start its usual platform plugin. This has to run before
    // QGuiApplication is constructed, which reads the variable; a platform set by the user is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo(QDir(folder).filePath("config.map")).isFile())
    {
        std::cerr << "kvprintconfig: no config.map in " << folder.toStdString() << "\n";
        return 1;
    }
    // Deletes the copy when main returns, on the error paths too. It is declared ahead of the
    // list, so the files outlast everything that reads them.
    QTemporaryDir work;
    if (!work.isValid() || !copyFolder(folder, work.path()))
    {
        std::cerr << "kvprintconfig: cannot copy " << folder.toStdString() << " to a temporary folder\n";
        return 1;
    }

    // This program is the host: it hands out the drawings SDK's page-setup validator, and its
    // print-configuration folder is the copy.
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    // Only the raw pointer is passed here; the smart pointer in main holds its reference until
    // after the validator is unset below.
    KvKernelTest::setPlotSettingsValidator(validator.get());
    KvKernelTest::setFolder(KvKernelTest::Folder::PrintConfig, CKvString(work.path()));
    CKvPlotMain::init();
    // Declared outside the block because the total is printed after it. The block destroys the
    // list, its iterator and the settings before uninit() runs.
    int count = 0;
    {
        CKvPlotSettingsList list(new CKvFilePlotSettingsList(CKvString(QDir(work.path()).filePath("config.map"))));
        for (CKvPlotSettingsListIterator it = list.newIterator(); !it.done(); it.next())
        {
            CKvPlotSettings settings = it.object();
            // Invalid entries are neither printed nor counted: three entries with one invalid give
            // a total of 2.
            if (!settings.isValid())
                continue;
            print(settings);
            ++count;
        }
    }
    CKvPlotMain::uninit();
    KvKernelTest::setPlotSettingsValidator(nullptr);
    // An empty list prints "0 print configurations" and still counts as success.
    std::printf("%d print configuration%s\n", count, count == 1 ? "" : "s");
    return 0;
}
