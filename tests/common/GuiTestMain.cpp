// A test main for programs that need the GUI toolkit: starts it without a display and
// registers the plot classes once for every test. Programs that show widgets define
// KV_TEST_WIDGETS.
#include "KvPlObject.h"

#ifdef KV_TEST_WIDGETS
#include <QApplication>
using KvTestApplication = QApplication; // the program shows widgets
#else
#include <QGuiApplication>
using KvTestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

// The offscreen platform plugin does not free its screen at exit, nor libcups its PPD and
// option caches, nor fontconfig its font cache; those are no leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libcups.so\nleak:libfontconfig.so\n";
}

namespace
{
class PlotClassesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { KvPlRegisterClasses(); }
    void TearDown() override { KvPlUnregisterClasses(); }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KvTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PlotClassesEnvironment);
    return RUN_ALL_TESTS();
}
