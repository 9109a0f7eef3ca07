// Starts the GUI toolkit without a display (the configuration manager's printers need it)
// and leaves every registration to the module's own start-up.
#include <QGuiApplication>

#include <gtest/gtest.h>

// The offscreen platform plugin does not free its screen at exit; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
