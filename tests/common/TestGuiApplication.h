#ifndef KV_TEST_GUI_APPLICATION_H
#define KV_TEST_GUI_APPLICATION_H

// For test programs without a GUI main: starts the GUI toolkit (offscreen, see
// CupsTestServer.h) the first time a test needs it; it lives until the program ends.
// Such a program defines KV_TEST_LEAK_SUPPRESSIONS in one source file before including this.

#include <QGuiApplication>

namespace KvTestGui
{
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "kv-test";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QGuiApplication(argc, argv);
}
} // namespace KvTestGui

#ifdef KV_TEST_LEAK_SUPPRESSIONS
// The offscreen platform plugin, libcups (its PPD and option caches) and fontconfig (its font
// cache) keep memory until the process ends; those are no leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libcups.so\nleak:libfontconfig.so\n";
}
#endif

#endif
