/*
 * Saves a plotter whose device and paper names hold backslashes, slashes and a percent sign,
 * checks the escaped group names in the profile, then loads the paper into a second plotter.
 */
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBase.h"

#include "KvKernelTestSupport.h"
#include "KvProfile.h"
#include "KvSystemServices.h"

#include <gtest/gtest.h>

namespace
{
// Names with the profile's separators: a network printer's name and a paper with a slash.
TEST(PapersProfileTest, NamesWithSeparatorsStayOneLevelAndLoadBack)
{
    KvKernelTest::resetHost();
    const CKvString device(L"\\\\srv\\plot/er 100%");
    {
        // The first plotter is gone when this scope ends, so the load below works from what was
        // saved.
        CKvPlotterBase plotter(device, kKvFileDevice);
        MediaInfo paper;
        paper.localName = L"8 1/2 x 11";
        paper.size.set(8.5, 11);
        paper.filled = true;
        paper.custom = true;
        MediaList medias;
        medias.append(MediaEntry(L"8 1/2 x 11", paper));
        plotter.GetPlotConfigImp()->SetMedias(medias);
        ASSERT_TRUE(plotter.SavePlotter());
    }
    // A backslash becomes %5C, a slash %2F and the percent sign itself %25, so no separator is
    // left to split a name; blanks stay.
    const CKvString key(L"plotters/%5C%5Csrv%5Cplot%2Fer 100%25/papers");
    CKvProfile* profile = GetKvSystemServices()->profile();
    ASSERT_TRUE(profile->hasGroup(key));
    const std::vector<CKvString> papers = profile->subGroups(key);
    ASSERT_EQ(papers.size(), 1u);
    EXPECT_EQ(papers[0], CKvString(L"-1_8 1%2F2 x 11"));

    CKvPlotterBase again(device, kKvFileDevice);
    ASSERT_TRUE(again.LoadPlotter());
    const MediaList& loaded = again.GetPlotConfigImp()->GetMedias();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].first, CKvString(L"8 1/2 x 11"));
    EXPECT_EQ(loaded[0].second.size.y, 11.0);
    KvKernelTest::resetHost();
}
} // namespace
