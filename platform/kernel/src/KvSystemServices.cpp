#include "KvSystemServices.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "DbLayoutManager.h"
#include "KvDatabase.h"
#include "KvStandInHost.h"
#include "KvStandInProfile.h"
#include "KvVectorizeDevice.h"
#include "OdTestSupport.h"

// The interfaces' own answers are those of a host that offers nothing; the stand-in host
// below overrides them.

CKvHostApp::~CKvHostApp() = default;
OdDbPlotSettingsValidator* CKvHostApp::plotSettingsValidator() const
{
    return nullptr;
}
bool CKvHostApp::layerInformation() const
{
    return false;
}
OdInt16 CKvHostApp::plotOffsetSwitch() const
{
    return 0;
}
OdInt16 CKvHostApp::plotSetting() const
{
    return 0;
}

bool CKvHostApp::printingRegeneration() const
{
    return false;
}

OdInt16 CKvHostApp::plotTransparencyOverride() const
{
    return 0;
}

const KvPrintStampSettings* CKvSystemServices::printStampSettings() const
{
    return nullptr;
}

CKvString CKvSystemServices::formatReal(double value, int mode, int precision, int) const
{
    // Mode 1 gives the exponent form and other modes the fixed one. A negative precision means 6
    // places, so 2.5 in mode 2 becomes "2.500000". The last argument has no effect here.
    return CKvString(QString::number(value, mode == 1 ? 'e' : 'f', precision < 0 ? 6 : precision));
}

OdSmartPtr<CKvBitmapDevice> CKvSystemServices::createRasterRenderDevice() const
{
    return OdSmartPtr<CKvBitmapDevice>();
}

CKvDocument::~CKvDocument() = default;

OdDbDatabase* CKvDocument::database() const
{
    return nullptr;
}

bool CKvDocument::pdfLayers() const
{
    return m_pdfLayers;
}

void CKvDocument::setPdfLayers(bool on)
{
    m_pdfLayers = on;
}

CKvVectorizeDevice* CKvDocument::displayDevice() const
{
    return nullptr;
}

QWidget* CKvDocument::drawingWidget() const
{
    return nullptr;
}

CKvDocument* CKvDocumentManager::documentOf(const OdDbDatabase*) const
{
    return nullptr;
}
CKvString CKvHostApp::appName() const
{
    return CKvString();
}
OdDbLayoutManager* CKvHostApp::layoutManager() const
{
    return nullptr;
}
OdDbDatabasePtr CKvHostApp::newDatabase(bool, OdDb::MeasurementValue) const
{
    return OdDbDatabasePtr();
}

CKvDocumentManagerReactor::~CKvDocumentManagerReactor() = default;

CKvDocumentManager::~CKvDocumentManager() = default;
void CKvDocumentManager::addReactor(CKvDocumentManagerReactor*) {}
void CKvDocumentManager::removeReactor(CKvDocumentManagerReactor*) {}

CKvSystemServices::~CKvSystemServices() = default;
CKvHostApp* CKvSystemServices::hostApp() const
{
    return nullptr;
}
QWidget* CKvSystemServices::mainWindow() const
{
    return nullptr;
}
int CKvSystemServices::messageBox(const CKvString&, const CKvString&, int) const
{
    // Answers at once, without asking anyone.
    return CKvMessageBox::Ok;
}
CKvString CKvSystemServices::printConfigFolder() const
{
    return CKvString();
}
CKvString CKvSystemServices::deviceFolder() const
{
    return CKvString();
}
CKvString CKvSystemServices::plotStyleFolder() const
{
    return CKvString();
}
CKvString CKvSystemServices::findSupportFile(const CKvString&) const
{
    return CKvString();
}
CKvString CKvSystemServices::outputFolder() const
{
    return CKvString();
}
bool CKvSystemServices::aliasNamesOption() const
{
    return false;
}
CKvProfile* CKvSystemServices::profile() const
{
    return nullptr;
}
CKvDocumentManager* CKvSystemServices::documentManager() const
{
    return nullptr;
}
OdUInt32 CKvSystemServices::modelBackgroundColor() const
{
    return 0x000000;
}
OdUInt32 CKvSystemServices::layoutBackgroundColor() const
{
    return 0xFFFFFF;
}

int CKvSystemServices::entityPreviewTransparency() const
{
    return 0;
}

namespace
{
using KvKernelTest::Folder;
using KvStandIn::hostState;
using Lock = std::lock_guard<std::mutex>;

// Keeps no copy of the settings, so a change in the host state shows on the next call.
// layerInformation is not overridden and stays false.
class StandInHostApp : public CKvHostApp
{
public:
    OdDbPlotSettingsValidator* plotSettingsValidator() const override
    {
        Lock lock(hostState().mutex);
        return hostState().validator;
    }
    OdInt16 plotOffsetSwitch() const override
    {
        Lock lock(hostState().mutex);
        return hostState().plotOffsetSwitch;
    }
    OdInt16 plotSetting() const override
    {
        Lock lock(hostState().mutex);
        return hostState().plotSetting;
    }
    bool printingRegeneration() const override
    {
        Lock lock(hostState().mutex);
        return hostState().printingRegeneration;
    }
    OdInt16 plotTransparencyOverride() const override
    {
        Lock lock(hostState().mutex);
        return hostState().plotTransparencyOverride;
    }
    CKvString appName() const override
    {
        Lock lock(hostState().mutex);
        return hostState().appName;
    }
    OdDbLayoutManager* layoutManager() const override
    {
        // One manager serves all calls. It needs no lock, as C++ makes the initialisation of a
        // local static thread-safe.
        static OdDbLayoutManager manager;
        return &manager;
    }
    // The stand-in's databases always have the default content, whatever createDefault says.
    OdDbDatabasePtr newDatabase(bool, OdDb::MeasurementValue measurement) const override
    {
        CKvDatabasePtr database = CKvDatabase::createObject();
        database->setMEASUREMENT(measurement);
        return database;
    }
};

// One object stands for whichever document is active: its address stays the same while the
// database, device and widget behind it change with the host state.
class StandInDocument : public CKvDocument
{
public:
    OdDbDatabase* database() const override
    {
        Lock lock(hostState().mutex);
        return hostState().activeDatabase;
    }
    CKvVectorizeDevice* displayDevice() const override
    {
        Lock lock(hostState().mutex);
        return hostState().displayDevice;
    }
    QWidget* drawingWidget() const override
    {
        Lock lock(hostState().mutex);
        return hostState().drawingWidget;
    }
};

class StandInDocumentManager : public CKvDocumentManager
{
public:
    void addReactor(CKvDocumentManagerReactor* reactor) override
    {
        // Noted before the checks below, so a null or repeated reactor leaves a journal entry too.
        OdTestSupport::noteInJournal("addDocumentReactor");
        Lock lock(hostState().mutex);
        auto& reactors = hostState().reactors;
        // A reactor is listed once however often it is added, so one removal is enough.
        if (reactor && std::find(reactors.begin(), reactors.end(), reactor) == reactors.end())
            reactors.push_back(reactor);
    }
    // The stand-in host has one document at most: the active one.
    CKvDocument* documentOf(const OdDbDatabase* database) const override
    {
        // ACTIVE_DOCUMENT and database() each lock the host state's mutex, so this method must not
        // hold it while calling them.
        CKvDocument* document = ACTIVE_DOCUMENT();
        return database && document && document->database() == database ? document : nullptr;
    }
    void removeReactor(CKvDocumentManagerReactor* reactor) override
    {
        OdTestSupport::noteInJournal("removeDocumentReactor");
        Lock lock(hostState().mutex);
        auto& reactors = hostState().reactors;
        // A reactor that was never added leaves the list as it is.
        reactors.erase(std::remove(reactors.begin(), reactors.end(), reactor), reactors.end());
    }
};

// Gives the absolute path of an existing file, or an empty string. A folder counts as not found.
CKvString existingFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? CKvString(info.absoluteFilePath()) : CKvString();
}

class StandInSystemServices : public CKvSystemServices
{
public:
    CKvHostApp* hostApp() const override
    {
        Lock lock(hostState().mutex);
        // The application object exists either way; the flag only decides whether callers get to
        // see it.
        return hostState().hostAppAvailable ? &m_app : nullptr;
    }
    QWidget* mainWindow() const override
    {
        Lock lock(hostState().mutex);
        return hostState().mainWindow;
    }
    int messageBox(const CKvString& text, const CKvString& title, int flags) const override
    {
        // The title goes before the text here, the other way round from this method's own
        // parameters.
        return KvStandIn::recordMessage("messageBox", title, text, flags, 0);
    }
    CKvString printConfigFolder() const override { return KvStandIn::folder(Folder::PrintConfig); }
    CKvString deviceFolder() const override { return KvStandIn::folder(Folder::Devices); }
    CKvString plotStyleFolder() const override { return KvStandIn::folder(Folder::PlotStyles); }
    CKvString outputFolder() const override { return KvStandIn::folder(Folder::Output); }

    // Searches in a fixed order: the table of support files by exact name, the table without
    // regard to case, then the disk. An entry of the table wins over a real file and is returned
    // without a check that its path exists.
    CKvString findSupportFile(const CKvString& fileName) const override
    {
        if (fileName.isEmpty())
            return CKvString();
        {
            // The lock covers the table only; the block ends before the disk is searched.
            Lock lock(hostState().mutex);
            const auto& files = hostState().supportFiles;
            const auto exact = files.find(fileName);
            if (exact != files.end())
                return exact->second;
            // If several keys differ from the name only in case, the first in the container's
            // order is taken.
            for (const auto& entry : files)
            {
                if (entry.first.equalNoCase(fileName))
                    return entry.second;
            }
        }
        const QString name = fileName.toQString();
        // An absolute path is either there or not; the folders are not tried for it.
        if (QDir::isAbsolutePath(name))
            return existingFile(name);
        // The order matters when a name exists in more than one folder: the first hit is returned.
        // The output folder is not searched.
        for (Folder which : {Folder::PrintConfig, Folder::Devices, Folder::PlotStyles})
        {
            // Folder and name are joined without a separator, so the folder text has to end with
            // one: "/a/devices/" and "x.cfg" give "/a/devices/x.cfg".
            const CKvString found = existingFile(KvStandIn::folder(which).toQString() + name);
            if (!found.isEmpty())
                return found;
        }
        return CKvString();
    }

    bool aliasNamesOption() const override
    {
        Lock lock(hostState().mutex);
        return hostState().aliasNamesOption;
    }
    const KvPrintStampSettings* printStampSettings() const override
    {
        Lock lock(hostState().mutex);
        // The caller gets a pointer into the host state and not a copy, so later changes to the
        // stamp show through it.
        return hostState().printStampAvailable ? &hostState().printStamp : nullptr;
    }
    CKvString formatReal(double value, int mode, int precision, int zeros) const override
    {
        Lock lock(hostState().mutex);
        // Recorded as passed in, before negative values are replaced by the host's settings.
        hostState().realFormatCalls.push_back({value, mode, precision, zeros});
        // A negative precision or zeros takes the host's own setting. Otherwise zeros drops
        // trailing zeros when it is 1 and keeps them for other values.
        const int places = precision < 0 ? hostState().realPrecision : precision;
        const bool drop = zeros < 0 ? hostState().realDropTrailingZeros : zeros == 1;
        QString text = QString::number(value, mode == 1 ? 'e' : 'f', places);
        // Without a point the zeros belong to the number, and "100" would shrink to "1". The
        // exponent form is left out because its last zero can be part of the exponent, as in
        // "1e+10".
        if (drop && mode != 1 && text.contains(QLatin1Char('.')))
        {
            // With three places, 2.5 goes from "2.500" to "2.5", while 3 goes from "3.000" to "3."
            // and loses the point in the next step.
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return CKvString(text);
    }
    // The host's raster devices are built on the program's own device template, which the
    // stand-in does not hold: it makes the devices that the factory a test installed makes.
    OdSmartPtr<CKvBitmapDevice> createRasterRenderDevice() const override
    {
        // The factory is copied under the lock and called after it is released, so a factory that
        // uses the host state itself does not deadlock.
        std::function<OdSmartPtr<CKvBitmapDevice>()> factory;
        {
            Lock lock(hostState().mutex);
            factory = hostState().rasterDeviceFactory;
        }
        return factory ? factory() : OdSmartPtr<CKvBitmapDevice>();
    }
    CKvProfile* profile() const override { return &KvStandIn::profile(); }
    CKvDocumentManager* documentManager() const override { return &m_documents; }
    OdUInt32 modelBackgroundColor() const override
    {
        return displayColor(CKvString("display/modelBackground"), 0x000000u);
    }
    int entityPreviewTransparency() const override
    {
        Lock lock(hostState().mutex);
        return hostState().entityPreviewTransparency;
    }
    OdUInt32 layoutBackgroundColor() const override
    {
        return displayColor(CKvString("display/layoutBackground"), 0xFFFFFFu);
    }

private:
    // A colour stored as an integer under the key; the default while none is stored.
    static OdUInt32 displayColor(const CKvString& key, OdUInt32 defaultColor)
    {
        const auto& store = KvStandIn::profile();
        // Kind 0 is taken as nothing stored. Asking first keeps a stored 0, which is a valid
        // colour, apart from a missing one.
        if (store.storedKind(key) == 0)
            return defaultColor;
        const OdResBufPtr value = store.getValue(key, CKvProfile::kSelectInteger);
        // The cast keeps all 32 bits, so a colour stored as the negative integer -1 comes back as
        // 0xFFFFFFFF.
        return value.isNull() ? defaultColor : static_cast<OdUInt32>(value->getInt32());
    }

    // Mutable because the const getters hand out non-const pointers to these members. Both live as
    // long as the services object.
    mutable StandInHostApp m_app;
    mutable StandInDocumentManager m_documents;
};
} // namespace

// Made on the first call; later calls return the same object, so callers may keep the pointer and
// must not delete it.
CKvSystemServices* GetKvSystemServices()
{
    // Never destroyed, like the host state it reads.
    static CKvSystemServices* services = new StandInSystemServices;
    return services;
}

// Locks the host state's mutex, which is not recursive, so it must not be called while that is
// held. The result is null or the same address each time.
CKvDocument* ACTIVE_DOCUMENT()
{
    static StandInDocument document;
    Lock lock(hostState().mutex);
    return hostState().hasActiveDocument ? &document : nullptr;
}
