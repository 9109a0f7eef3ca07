#include "KvHostProgram.h"

#include <QApplication>

#include "KvKernelTestSupport.h"
#include "KvStandInHost.h"

namespace
{
KvKernelTest::Folder hostFolder(CKvHostProgram::Folder which)
{
    switch (which)
    {
    case CKvHostProgram::Folder::PrintConfig:
        return KvKernelTest::Folder::PrintConfig;
    case CKvHostProgram::Folder::Devices:
        return KvKernelTest::Folder::Devices;
    case CKvHostProgram::Folder::PlotStyles:
        return KvKernelTest::Folder::PlotStyles;
    case CKvHostProgram::Folder::Output:
        break;
    }
    return KvKernelTest::Folder::Output;
}
} // namespace

CKvHostProgram::CKvHostProgram(int& argc, char** argv, const CKvString& appName)
{
    if (!QCoreApplication::instance())
    {
        // Must come before the QApplication is built, because that is when Qt picks its platform
        // plugin. With no display named, the offscreen plugin lets the program start; a platform
        // already chosen in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    KvKernelTest::setAppName(appName);
    m_validator = OdDbPlotSettingsValidator2::createObject();
    KvKernelTest::setPlotSettingsValidator(m_validator.get());
    KvStandIn::setPrintMessages(true);
}

CKvHostProgram::~CKvHostProgram()
{
    // The module goes first, while the document and the validator are still there for its uninit
    // entry.
    stopModule();
    closeActiveDocument();
    KvStandIn::setPrintMessages(false);
    KvKernelTest::setPlotSettingsValidator(nullptr);
}

void CKvHostProgram::setFolder(Folder which, const CKvString& path)
{
    KvKernelTest::setFolder(hostFolder(which), path);
}

CKvString CKvHostProgram::folder(Folder which) const
{
    const CKvSystemServices* services = GetKvSystemServices();
    switch (which)
    {
    case Folder::PrintConfig:
        return services->printConfigFolder();
    case Folder::Devices:
        return services->deviceFolder();
    case Folder::PlotStyles:
        return services->plotStyleFolder();
    case Folder::Output:
        break;
    }
    return services->outputFolder();
}

CKvDatabasePtr CKvHostProgram::loadDrawing(const CKvString& path)
{
    CKvDatabasePtr database = CKvDatabase::createObject();
    database->LoadFile(OdString(path.toStdWString()));
    return database;
}

void CKvHostProgram::setActiveDocument(OdDbDatabase* database)
{
    closeActiveDocument();
    if (!database)
        return;
    m_document = database;
    // The host must hold the document before the reactors are told, since the event carries
    // ACTIVE_DOCUMENT(). Closing runs the other way round for the same reason: the reactors are
    // told first, then the host is cleared.
    KvKernelTest::setActiveDocument(database);
    KvKernelTest::fireDocumentCreated(ACTIVE_DOCUMENT());
}

void CKvHostProgram::closeActiveDocument()
{
    if (m_document.isNull())
        return;
    KvKernelTest::fireDocumentToBeDestroyed(ACTIVE_DOCUMENT());
    KvKernelTest::closeActiveDocument();
    m_document.release();
}

OdDbDatabase* CKvHostProgram::activeDatabase() const
{
    return m_document.get();
}

void CKvHostProgram::startModule(ModuleEntry init, ModuleEntry uninit)
{
    if (m_started || !init)
        return;
    // Should init throw, m_started stays false and the uninit entry is not called later.
    init();
    m_started = true;
    m_uninit = uninit;
}

void CKvHostProgram::stopModule()
{
    if (!m_started)
        return;
    // Cleared first, so that a stopModule() reached from within the uninit entry returns at once.
    m_started = false;
    if (m_uninit)
        m_uninit();
    m_uninit = nullptr;
}

bool CKvHostProgram::isModuleStarted() const
{
    return m_started;
}
