// kvimport: imports plotter configurations (".pc3") as device files (".pcx"), the way the
// host runs the library's import tool from its own command line.
//
//     kvimport [--device-folder FOLDER] -importprintconfig PATH [-codec NAME]
//              [-keepboth | -overwriteold | -skipnew] [-?]
//
// PATH is a ".pc3" file or a folder searched with its subfolders. The device files go to the
// host's device folder: FOLDER, else $KV_DEVICE_FOLDER, else the current folder. The exit
// status is 1 when a file could not be imported, 2 when the help was shown, else 0.

#include "KvPrintConfigurationsImport.h"

#include "KvKernelTestSupport.h"

#include <QDir>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    QString deviceFolder = qEnvironmentVariable("KV_DEVICE_FOLDER", QDir::currentPath());
    const int option = arguments.indexOf(QStringLiteral("--device-folder"));
    if (option >= 0 && option + 1 < arguments.size())
    {
        deviceFolder = arguments.at(option + 1);
        arguments.erase(arguments.begin() + option, arguments.begin() + option + 2);
    }
    // This program is the host: its device folder is the one given.
    KvKernelTest::setFolder(KvKernelTest::Folder::Devices, CKvString(QDir(deviceFolder).absolutePath()));

    CKvPrintConfigurationsImportCommandLine tool(arguments);
    tool.execute();
    if (tool.files().isEmpty())
        return 2;
    for (const CKvPrintConfigurationsImportEngine::File* file : tool.files())
        if (file->status == QLatin1String("Error"))
            return 1;
    return 0;
}
