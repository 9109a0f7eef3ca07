/*
 * Checks the plumbing of the plot classes: their registration with the runtime class system,
 * reference counts, copying of device identities, the validator's defaults and the list of system
 * printers. Class records are shared by the whole process, so the test that unregisters a class
 * must register it again before it ends. The registration tests that provoke an assertion swap in
 * a recording handler first and put the default one back last. The printer test likewise replaces
 * the printers by a script and then returns to the machine's own.
 */
#include "KvPlObject.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigInfo.h"
#include "KvPlPlotInfo.h"
#include "KvPlPlotInfoValidator.h"
#include "KvPlPlotPageInfo.h"

#include "KvPrinterTestSupport.h"
#include "KvSystemMacPrinter.h"
#include "OdTestSupport.h"

#include <QPrinterInfo>

#include <gtest/gtest.h>

namespace
{
// Turns a thrown OdError into its code, and gives eOk when the call returns normally. It takes a
// plain function pointer, which suits the static rxInit and rxUninit; other exceptions pass
// through to the test framework.
OdResult codeOf(void (*call)())
{
    try
    {
        call();
    }
    catch (const OdError& error)
    {
        return error.code();
    }
    return eOk;
}

// The plot classes are registered by the test environment; each test leaves them so.
TEST(PlotObjectRegistration, SecondRegistrationKeepsRecordAndThrows313)
{
    // The failing call raises an assertion as well as an exception. Recording it lets the test
    // read the message; clearing first makes the count of 1 belong to this test.
    OdTestSupport::setAssertHandlerRecorder();
    OdTestSupport::clearAssertions();
    OdRxClass* record = CKvPlPlotInfo::desc();
    ASSERT_NE(record, nullptr);

    EXPECT_EQ(codeOf(&CKvPlPlotInfo::rxInit), eClassAlreadyRegistered);
    // The failed registration leaves the old record in place, so pointers to it taken earlier stay
    // good.
    EXPECT_EQ(CKvPlPlotInfo::desc(), record);
    ASSERT_EQ(OdTestSupport::assertions().size(), 1u);
    EXPECT_EQ(OdTestSupport::assertions()[0], "Class [CKvPlPlotInfo] is already initialized.");
    OdTestSupport::restoreDefaultAssertHandler();
}

TEST(PlotObjectRegistration, UnregisteringTwiceThrows255AndRegistersAfresh)
{
    OdTestSupport::setAssertHandlerRecorder();
    OdTestSupport::clearAssertions();
    CKvPlPlotInfoValidator::rxUninit();
    EXPECT_EQ(CKvPlPlotInfoValidator::desc(), nullptr);
    // The first call already dropped the record, so this one has nothing to remove and throws.
    EXPECT_EQ(codeOf(&CKvPlPlotInfoValidator::rxUninit), eClassNotRegistered);
    ASSERT_EQ(OdTestSupport::assertions().size(), 1u);
    EXPECT_EQ(OdTestSupport::assertions()[0], "Class [CKvPlPlotInfoValidator] is not initialized yet.");

    // Restores the class for the tests that follow and shows that a new record is linked to its
    // parent again.
    CKvPlPlotInfoValidator::rxInit();
    ASSERT_NE(CKvPlPlotInfoValidator::desc(), nullptr);
    EXPECT_EQ(CKvPlPlotInfoValidator::desc()->myParent(), CKvPlObject::desc());
    OdTestSupport::restoreDefaultAssertHandler();
}

TEST(PlotObjectRegistration, RecordsNamesParentsAndCreationFunctions)
{
    struct Row
    {
        OdRxClass* record;
        const char* name;
        OdRxClass* parent;
        // Whether the record can create objects: false for CKvPlObject and CKvPlPlotConfig, whose
        // records carry no creation function.
        bool creates;
    };
    const Row rows[] = {
        {CKvPlObject::desc(), "CKvPlObject", OdRxObject::desc(), false},
        {CKvPlPlotConfig::desc(), "CKvPlPlotConfig", CKvPlObject::desc(), false},
        {CKvPlPlotConfigInfo::desc(), "CKvPlPlotConfigInfo", CKvPlObject::desc(), true},
        {CKvPlPlotPageInfo::desc(), "CKvPlPlotPageInfo", CKvPlObject::desc(), true},
        {CKvPlPlotInfo::desc(), "CKvPlPlotInfo", CKvPlObject::desc(), true},
        {CKvPlPlotInfoValidator::desc(), "CKvPlPlotInfoValidator", CKvPlObject::desc(), true},
    };
    for (const Row& row : rows)
    {
        ASSERT_NE(row.record, nullptr) << row.name;
        EXPECT_EQ(row.record->name(), OdString(row.name));
        EXPECT_EQ(row.record->myParent(), row.parent) << row.name;
        EXPECT_EQ(row.record->constructor() != nullptr, row.creates) << row.name;
    }
}

TEST(PlotObject, CreatedObjectsCountReferencesPlainOnesDoNot)
{
    // Taken before the inner scope, whose end drops the last reference; an object not freed by
    // then would leave the count higher.
    const long long before = OdTestSupport::liveAllocations();
    {
        OdRxObjectPtr counted = CKvPlPlotConfigInfo::desc()->create();
        ASSERT_FALSE(counted.isNull());
        EXPECT_EQ(counted->numRefs(), 1);
        // The count goes from 1 to 2 and back to 1, so the smart pointer holds the last reference.
        counted->addRef();
        EXPECT_EQ(counted->numRefs(), 2);
        counted->release();
        EXPECT_TRUE(counted->isKindOf(CKvPlObject::desc()));
    }
    EXPECT_EQ(OdTestSupport::liveAllocations(), before);

    CKvPlPlotConfigInfo plain(L"Dev", L"/path", kKvFileDevice);
    // On an object that lives on the stack, the matching release must not delete it; reading the
    // name afterwards shows that it is still there.
    plain.addRef();
    plain.release();
    EXPECT_EQ(plain.deviceName(), CKvString(L"Dev"));
}

TEST(PlotConfigInfo, UniqueNameFollowsDeviceNameAndCopiesKeepIdentity)
{
    CKvPlPlotConfigInfo info(L"Driver", L"/devices/a.pcx", kKvFileDevice);
    EXPECT_EQ(info.uniqueName(), CKvString(L"Driver"));
    // The unique name starts as the device name and can be changed alone. Setting the device name
    // overwrites both, so the order of the two setters matters.
    info.setUniqueName(L"a.pcx");
    EXPECT_EQ(info.deviceName(), CKvString(L"Driver"));
    info.setDeviceName(L"Other");
    EXPECT_EQ(info.uniqueName(), CKvString(L"Other"));

    // Set again because setDeviceName replaced it. With the two names different, the copies below
    // show that each is carried over by itself.
    info.setUniqueName(L"a.pcx");
    CKvPlPlotConfigInfo copy(info);
    CKvPlPlotConfigInfo assigned;
    assigned = info;
    for (const CKvPlPlotConfigInfo* other : {&copy, &assigned})
    {
        EXPECT_EQ(other->fullPath(), CKvString(L"/devices/a.pcx"));
        EXPECT_EQ(other->deviceName(), CKvString(L"Other"));
        EXPECT_EQ(other->uniqueName(), CKvString(L"a.pcx"));
        EXPECT_EQ(other->deviceType(), kKvFileDevice);
    }
    CKvPlPlotConfigInfo untouched(L"X", L"Y", kKvSystemPrinter);
    // Unlike copy construction and assignment, copyFrom takes nothing over here, and the name
    // stays "X".
    untouched.copyFrom(&info);
    EXPECT_EQ(untouched.deviceName(), CKvString(L"X"));
}
} // namespace

namespace
{
TEST(PlotInfoValidator, WeightsStartDefinedAndKeepWhatIsSet)
{
    CKvPlPlotInfoValidator validator;
    EXPECT_EQ(validator.mediaBoundsWeight(), 0u);
    EXPECT_EQ(validator.sheetMediaGroupWeight(), 0u);
    EXPECT_EQ(validator.mediaMatchingThreshold(), 0u);
    EXPECT_EQ(validator.matchingPolicy(), CKvPlPlotInfoValidator::kMatchDisabled);
    validator.setMediaMatchingPolicy(CKvPlPlotInfoValidator::kMatchEnabled);
    validator.setDimensionalWeight(7);
    // Compares with the plain number, which ties kMatchEnabled to the value 2.
    EXPECT_EQ(validator.matchingPolicy(), 2);
    EXPECT_EQ(validator.dimensionalWeight(), 7u);
}
} // namespace

namespace
{
TEST(SystemPrinterList, ScriptedPrintersGiveNamesAndIds)
{
    // Each entry is a display name followed by its id; the lookups below go both ways between
    // them.
    KvPrinterTest::setPrinters({{"Office", "office_q"}});
    QStringList names;
    EXPECT_EQ(CKvSystemMacPrinter::CreateSystemPrintersList(names), 0);
    EXPECT_EQ(names, QStringList{"Office"});
    QString text;
    EXPECT_EQ(CKvSystemMacPrinter::GetSystemPrinterIdFromName("Office", text), 0);
    EXPECT_EQ(text, "office_q");
    EXPECT_EQ(CKvSystemMacPrinter::GetSystemPrinterNameFromId("office_q", text), 0);
    EXPECT_EQ(text, "Office");
    // The text still holds "Office" from the last lookup, so finding it empty shows that a failed
    // lookup clears its output.
    EXPECT_NE(CKvSystemMacPrinter::GetSystemPrinterNameFromId("other", text), 0);
    EXPECT_TRUE(text.isEmpty());

    // Without a script the machine's own printers are listed, as the platform knows them.
    KvPrinterTest::resetPrinters();
    EXPECT_EQ(CKvSystemMacPrinter::CreateSystemPrintersList(names), 0);
    // The list still held "Office" from the scripted run, so equal sizes also show that it is
    // refilled and not added to.
    EXPECT_EQ(names.size(), QPrinterInfo::availablePrinterNames().size());
}
} // namespace
