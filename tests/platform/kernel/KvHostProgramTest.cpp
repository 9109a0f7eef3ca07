/*
 * Takes one CKvHostProgram through its whole life: folders, a failed and a good load, the active
 * document, the module's start. Plain functions count the module's calls in globals, and a reactor
 * counts the documents. The host lives in an inner block, so what its end brings about is checked
 * after that block.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QCoreApplication>

#include "KvHostProgram.h"
#include "KvKernelTestSupport.h"
#include "KvSystemServices.h"

// The offscreen platform plugin does not free its screen at exit; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

namespace
{
int g_inits = 0;
int g_uninits = 0;
void countingInit()
{
    ++g_inits;
}
void countingUninit()
{
    ++g_uninits;
}
void failingInit()
{
    throw std::runtime_error("no start");
}

struct Reactor : CKvDocumentManagerReactor
{
    int created = 0, destroyed = 0;
    void DocumentCreated(void*) override { ++created; }
    void DocumentToBeDestroyed(void*) override { ++destroyed; }
};

// A program acts as the host: folders, a drawing as the active document, the module.
TEST(KvHostProgram, ActsAsTheHostForAProgram)
{
    KvKernelTest::resetHost();
    // Qt keeps a reference to argc and uses argv for as long as the application object lives, so
    // these must outlast the host.
    static int argc = 1;
    static char name[] = "kvtest";
    static char* argv[] = {name, nullptr};
    Reactor reactor;
    {
        CKvHostProgram host(argc, argv, "kvtest");
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        EXPECT_EQ(GetKvSystemServices()->hostApp()->appName(), CKvString("kvtest"));
        host.setFolder(CKvHostProgram::Folder::Output, "/tmp/kv-out");
        EXPECT_EQ(host.folder(CKvHostProgram::Folder::Output), CKvString("/tmp/kv-out/"));
        EXPECT_EQ(GetKvSystemServices()->outputFolder(), CKvString("/tmp/kv-out/"));

        try
        {
            CKvHostProgram::loadDrawing("/nowhere/plan.dxf");
            ADD_FAILURE() << "loaded";
        }
        catch (const OdError& e)
        {
            EXPECT_EQ(e.code(), eFileNotFound);
        }
        // Kept only to compare addresses: db goes out of scope before the checks, so the host must
        // hold the drawing itself.
        OdDbDatabase* drawing = nullptr;
        {
            CKvDatabasePtr db = CKvHostProgram::loadDrawing(KV_SAMPLE_PLAN);
            drawing = db.get();
            // Added before the document is made active, or created would stay 0.
            GetKvSystemServices()->documentManager()->addReactor(&reactor);
            host.setActiveDocument(db.get());
        }
        ASSERT_NE(ACTIVE_DOCUMENT(), nullptr);
        EXPECT_EQ(ACTIVE_DOCUMENT()->database(), drawing) << "the host keeps the drawing";
        EXPECT_EQ(host.activeDatabase(), drawing);
        EXPECT_EQ(reactor.created, 1);

        // A throwing init leaves the module not started, so a later start still runs its init; the
        // second good start adds nothing, and g_inits stays 1.
        EXPECT_THROW(host.startModule(&failingInit, &countingUninit), std::runtime_error);
        EXPECT_FALSE(host.isModuleStarted());
        host.startModule(&countingInit, &countingUninit);
        host.startModule(&countingInit, &countingUninit);
        EXPECT_TRUE(host.isModuleStarted());
        EXPECT_EQ(g_inits, 1);
    }
    // One uninit for three calls of startModule: neither the failed start nor the repeated one
    // adds another.
    EXPECT_EQ(g_uninits, 1) << "stopped when the program ends";
    EXPECT_EQ(reactor.destroyed, 1);
    EXPECT_EQ(ACTIVE_DOCUMENT(), nullptr);
    GetKvSystemServices()->documentManager()->removeReactor(&reactor);
    KvKernelTest::resetHost();
}
} // namespace
