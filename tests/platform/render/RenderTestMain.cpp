// The test main of the painting tests (the render library's, the PDF page writer's and the
// entity preview's): they need the GUI toolkit (fonts), started without a display.
#include <QGuiApplication>

#include <gtest/gtest.h>

// The offscreen platform plugin does not free its screen at exit, nor fontconfig its
// caches; those are no leaks of ours.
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
