#ifndef KV_TEST_GUI_APPLICATION_H
#define KV_TEST_GUI_APPLICATION_H

// For test programs without a GUI main: starts the GUI toolkit (offscreen, see
// CupsTestServer.h) the first time a test needs it; it lives until the program ends.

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

#endif
