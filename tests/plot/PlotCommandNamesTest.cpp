// Output file names and scale names of the plot command.
#include "PlotRunFixture.h"

#include "KvCommandPlotBase.h"

#include <QFile>
#include <QTemporaryDir>

using KvPlotTest::PlotRunTest;

namespace
{
// Compared without tolerance, so the table holds the exact doubles. Some are single precision
// values widened to double: "10:1" gives 0.10000000149011612, and a plain 0.1 would fail. In the
// foot scales the drawing side is 12, one foot in inches; "2:1" is brought to paper 1, drawing
// 0.5.
TEST(PlotScaleNames, GiveTheirExactNumbers)
{
    struct Row
    {
        const char* name;
        double paper, drawing;
    };
    const Row rows[] = {{"1/128=1'", 0.007813000120222569, 12},
                        {"1/64=1'", 0.015629999339580536, 12},
                        {"1/4=1'", 0.25, 12},
                        {"3=1'", 3, 12},
                        {"1'=1'", 12, 12},
                        {"1:50", 1, 50},
                        {"2:1", 1, 0.5},
                        {"10:1", 1, 0.10000000149011612},
                        {"100:1", 1, 0.009999999776482582},
                        {"1000:1", 1, 0.0010000000474974513}};
    for (const Row& row : rows)
    {
        double paper = -1, drawing = -1;
        ASSERT_TRUE(CKvCommandPlotBase::GetScaleFromScaleType(row.name, paper, drawing)) << row.name;
        EXPECT_EQ(paper, row.paper) << row.name;
        EXPECT_EQ(drawing, row.drawing) << row.name;
    }
    // A name has to match as a whole: a missing foot mark or a trailing blank is enough to miss.
    // "1:3" is a well-formed ratio and still unknown, so names are looked up, not calculated. The
    // -1 values show that a miss leaves both outputs alone.
    for (const char* unknown : {"1/4=1", "1:1 ", "1:3", ""})
    {
        double paper = -1, drawing = -1;
        EXPECT_FALSE(CKvCommandPlotBase::GetScaleFromScaleType(unknown, paper, drawing)) << unknown;
        EXPECT_EQ(paper, -1);
        EXPECT_EQ(drawing, -1);
    }
}

// Only the last extension goes, so plan.rev.dwg gives plan.rev. In the layout name the characters
// / : * ? each become an underscore, which turns "../../etc/a:b*?" into ".._.._etc_a_b__". Dots
// stay there, but a layout named just ".." becomes "__".
TEST(PlotOutputName, DefaultNameStaysInTheOutputFolder)
{
    EXPECT_EQ(CKvCommandPlotBase::DefaultOutputFileName("/out/", "/work/plan.rev.dwg", "Layout1", "pdf"),
              CKvString(L"/out/plan.rev-Layout1.pdf"));
    EXPECT_EQ(CKvCommandPlotBase::DefaultOutputFileName("/out/", "/work/plan.dwg", "../../etc/a:b*?", "pdf"),
              CKvString(L"/out/plan-.._.._etc_a_b__.pdf"));
    EXPECT_EQ(CKvCommandPlotBase::DefaultOutputFileName("/out/", "/work/plan.dwg", "..", "pdf"),
              CKvString(L"/out/plan-__.pdf"));
}

TEST_F(PlotRunTest, OutputFilePromptProposesTheDefaultNameAndRefusesWriteProtectedFiles)
{
    QTemporaryDir folder;
    const QString protectedFile = folder.filePath("locked.pdf");
    {
        QFile file(protectedFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The file has to exist before it can be made read-only, hence the block above that creates
    // and closes it.
    QFile::setPermissions(protectedFile, QFile::ReadOwner);
    KvCommandsTest::setRememberedFolder(folder.path() + "/");

    // Cut to 32 bits it would arrive as 1, so the comparison below catches any narrowing on the
    // way to the prompt.
    const unsigned long long windowId = 0x100000001ULL; // does not fit into an int
    userIO.chosenName = folder.filePath("new.pdf");
    CKvString fileName;
    EXPECT_EQ(CKvCommandPlotBase::GetOutputFileName(context.get(), fileName, layout1, windowId, 1), 5100);
    ASSERT_EQ(userIO.prompts.size(), 1u);
    EXPECT_TRUE(userIO.prompts[0].dialog);
    EXPECT_EQ(userIO.prompts[0].prompt, CKvString(L"Save File As"));
    EXPECT_EQ(userIO.prompts[0].defaultName, CKvString(folder.path() + "/plan.rev-Layout1.pdf"));
    EXPECT_EQ(userIO.prompts[0].windowId, windowId);
    EXPECT_EQ(fileName, CKvString(folder.filePath("new.pdf")));

    userIO.chosenName = protectedFile;
    // The last argument 0 asks without a dialog and with another prompt text. The write-protected
    // choice gives -5003 and one message that names the file without its folder.
    EXPECT_EQ(CKvCommandPlotBase::GetOutputFileName(context.get(), fileName, layout1, windowId, 0), -5003);
    EXPECT_FALSE(userIO.prompts[1].dialog);
    EXPECT_EQ(userIO.prompts[1].prompt, CKvString(L"Specify file name"));
    const auto messages = KvKernelTest::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              CKvString(L"File \"locked.pdf\" is write protected.\nMake sure that file is not open."));
    EXPECT_EQ(messages[0].flags, 0x30);
    // Two calls leave two remembered files, although the second call was refused.
    EXPECT_EQ(KvCommandsTest::rememberedFiles().size(), 2u);
}
} // namespace
