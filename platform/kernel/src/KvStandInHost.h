#pragma once

// The state of the stand-in host, shared by the host's services, the message boxes, the
// logger, the task runner and the test-support functions. Every field is guarded by mutex.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QVariantMap>

#include "KvHairlineModule.h"
#include "KvKernelTestSupport.h"
#include "KvPrintStampSettings.h"

namespace KvStandIn
{
struct HostState
{
    std::mutex mutex;

    bool hostAppAvailable = true;
    OdDbPlotSettingsValidator* validator = nullptr;
    OdInt16 plotOffsetSwitch = 0;
    OdInt16 plotSetting = 0;
    bool printingRegeneration = false;
    OdInt16 plotTransparencyOverride = 1;
    bool hasActiveDocument = false;
    OdDbDatabase* activeDatabase = nullptr;
    CKvVectorizeDevice* displayDevice = nullptr;
    std::function<OdSmartPtr<CKvBitmapDevice>()> rasterDeviceFactory;
    CKvString appName;
    QWidget* mainWindow = nullptr;
    QWidget* drawingWidget = nullptr;
    int entityPreviewTransparency = 0;
    std::map<KvKernelTest::Folder, CKvString> folders; // only those a test set
    std::map<CKvString, CKvString> supportFiles;
    bool aliasNamesOption = false;
    bool printStampAvailable = true;
    KvPrintStampSettings printStamp;
    bool atfMode = false;
    bool sheetSetAvailable = false;
    bool sheetSetInCharge = false;
    bool sheetSetPrintStamp = false;
    // The real-number formatter's defaults: places and whether trailing zeros are dropped.
    int realPrecision = 4;
    bool realDropTrailingZeros = false;
    std::vector<KvKernelTest::RealFormatCall> realFormatCalls;
    std::vector<CKvDocumentManagerReactor*> reactors;

    std::vector<KvKernelTest::MessageRecord> messages;
    std::deque<int> messageAnswers;
    // A host program shows its message boxes as text on standard error.
    bool printMessages = false;

    std::vector<KvKernelTest::LogLine> log;
    bool plotContext = false;

    // Shared with the progressors of tasks still running, which update them.
    std::vector<std::shared_ptr<KvKernelTest::InlineTaskRecord>> inlineTasks;
    bool inlineTaskCancelled = false;
    int inlineTaskCancelAfter = -1;

    // The hairline module that GetHairline answers (null: none), what it answers when the
    // data switches hairlines on, what it was asked and its references not yet released.
    CKvHairlineModule* hairlineModule = nullptr;
    CKvVectorizeDevice* hairlineDevice = nullptr;
    std::vector<KvKernelTest::HairlineRequest> hairlineRequests;
    int hairlineReferences = 0;

    // Back to a fresh host (keeps the mutex).
    void reset();
};

HostState& hostState();

// The host's own hairline module.
CKvHairlineModule& standInHairlineModule();

// The stand-in's own folder of that kind, made when missing; ends with a separator.
CKvString defaultFolder(KvKernelTest::Folder which);
// The folder a service answers: the one a test set, else the default.
CKvString folder(KvKernelTest::Folder which);

// Records a message box and answers its button.
// Whether message boxes are also printed on standard error (for a host program).
void setPrintMessages(bool print);
int recordMessage(const CKvString& kind, const CKvString& title, const CKvString& text, int flags,
                  int defaultButton);
} // namespace KvStandIn
