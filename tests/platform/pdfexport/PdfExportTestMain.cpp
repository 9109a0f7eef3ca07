// The GUI toolkit, without a display, for the fonts and the painting of the tests.
#include <QGuiApplication>

#include <gtest/gtest.h>

// The offscreen platform plugin does not free its screen at exit, nor fontconfig its font
// cache; those are no leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
