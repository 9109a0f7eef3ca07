#pragma once

// The host as a program. A program that drives the library itself (a command-line tool,
// a benchmark) does through this class what the host application does: it makes the GUI
// toolkit's application object, names the host, sets the host's folders, reads a drawing,
// makes it the active document, and starts and stops the module.
//
// One host program per process, on its main thread: the host's state is the process's.
// The host program answers for the drawings SDK's page-setup validator, and shows the
// library's message boxes as lines "TITLE: TEXT" on standard error.
//
//     CKvHostProgram host(argc, argv, "kvplot");
//     host.setFolder(CKvHostProgram::Folder::Output, "/tmp/out");
//     CKvDatabasePtr drawing = CKvHostProgram::loadDrawing("plan.dxf"); // throws OdError
//     host.setActiveDocument(drawing.get());
//     host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
//     ... plot or export ...
//     host.stopModule();

#include <memory>

#include "DbPlotSettingsValidator.h"
#include "KvDatabase.h"
#include "KvString.h"

class QCoreApplication;

class CKvHostProgram
{
public:
    enum class Folder
    {
        PrintConfig, // print configurations (.pc3 and the like)
        Devices,     // device drivers and their settings
        PlotStyles,  // plot-style tables (.ctb, .stb)
        Output       // where plots and exports go by default
    };
    typedef void (*ModuleEntry)();

    // Makes the application object when the program has none: without a display (neither
    // DISPLAY nor WAYLAND_DISPLAY set) on the "offscreen" platform, unless QT_QPA_PLATFORM
    // says otherwise. argc and argv must outlive the host program.
    CKvHostProgram(int& argc, char** argv, const CKvString& appName);
    // Stops the module when it is still started and closes the document.
    ~CKvHostProgram();
    CKvHostProgram(const CKvHostProgram&) = delete;
    CKvHostProgram& operator=(const CKvHostProgram&) = delete;

    // The folder the host answers for that kind; a path without a trailing separator gets
    // one. The folder is not created. Folders not set are the host's own defaults.
    void setFolder(Folder which, const CKvString& path);
    CKvString folder(Folder which) const;

    // A new host database with the drawing read into it (CKvDatabase::LoadFile): throws
    // OdError with the reader's code and message.
    static CKvDatabasePtr loadDrawing(const CKvString& path);

    // Opens a document on the drawing as the active one (closing the one before), keeps a
    // reference to the drawing, and tells the document reactors. Null closes the document.
    void setActiveDocument(OdDbDatabase* database);
    void closeActiveDocument();
    OdDbDatabase* activeDatabase() const;

    // Calls the module's start-up entry once, as the host does after loading it; a second
    // start while started does nothing. What init throws reaches the caller, and the module
    // then counts as not started. stopModule calls the shut-down entry once.
    void startModule(ModuleEntry init, ModuleEntry uninit);
    void stopModule();
    bool isModuleStarted() const;

private:
    std::unique_ptr<QCoreApplication> m_app;
    OdSmartPtr<OdDbPlotSettingsValidator2> m_validator;
    OdDbDatabasePtr m_document;
    ModuleEntry m_uninit = nullptr;
    bool m_started = false;
};
