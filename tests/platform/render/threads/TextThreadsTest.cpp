// Text shaped on several threads at once, as previews on worker threads do: each thread
// finds the same font objects as any other, through more fonts than it keeps at hand, and
// shapes the same points.
#include "KvGsMetafileContext.h"
#include "KvOutlineFont.h"
#include "KvTextFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
const wchar_t* const kFonts[] = {L"txt", L"romans.shx", L"romant", L"italic", L"scripts", L"greeks"};
const int kFontCount = int(sizeof(kFonts) / sizeof(kFonts[0]));

std::vector<OdGePoint3d> shaped(int font)
{
    CKvTextRun run;
    run.text = L"Door D17 \u00B0";
    run.fontFile = kFonts[font];
    run.lineFont = true;
    run.textToOutput(0, 0) = 2.0 + font;
    run.textToOutput(1, 1) = 2.0;
    std::vector<OdGePoint3d> points;
    CKvGsMetafileContext::ShapeText(
        run, [&](OdInt32 n, const OdGePoint3d* p) { points.insert(points.end(), p, p + n); },
        [&](OdInt32 loops, const OdInt32* counts, const OdGePoint3d* p)
        {
            for (OdInt32 l = 0; l < loops; ++l)
            {
                points.insert(points.end(), p, p + counts[l]);
                p += counts[l];
            }
        });
    return points;
}
} // namespace

TEST(TextThreads, FontsAndShapedPointsAreTheSameOnEveryThread)
{
    std::vector<const CKvTextFont*> fonts;
    std::vector<std::vector<OdGePoint3d>> points;
    for (int f = 0; f < kFontCount; ++f)
    {
        fonts.push_back(&CKvTextFont::ForStyle(kFonts[f], true));
        points.push_back(shaped(f));
        ASSERT_FALSE(points.back().empty());
    }
    const int kThreads = 4, kRounds = 60;
    std::vector<int> wrongFonts(kThreads, 0), wrongPoints(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int r = 0; r < kRounds; ++r)
                {
                    // Each thread its own order through the fonts.
                    const int f = (r * (t + 1) + t) % kFontCount;
                    if (&CKvTextFont::ForStyle(kFonts[f], true) != fonts[f])
                        ++wrongFonts[t];
                    const std::vector<OdGePoint3d> p = shaped(f);
                    if (p.size() != points[f].size() ||
                        std::memcmp(p.data(), points[f].data(), p.size() * sizeof(OdGePoint3d)) != 0)
                        ++wrongPoints[t];
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(wrongFonts[t], 0) << "thread " << t;
        EXPECT_EQ(wrongPoints[t], 0) << "thread " << t;
    }
}

// An outline font first loaded on a thread that has ended still draws on every other thread:
// the font is the process's, not the thread's.
TEST(TextThreads, AnOutlineFontLoadedOnAThreadThatEndedStillDraws)
{
    for (const wchar_t* file : {L"DejaVuSerif.ttf", L"DejaVuSansMono.ttf", L"Liberation Sans"})
    {
        const CKvOutlineFont* font = nullptr;
        std::thread loader([&] {
            font = CKvOutlineFont::ForFile(file);
            if (font->IsUsable())
                font->Outline('A');
        });
        loader.join();
        ASSERT_NE(font, nullptr);
        if (!font->IsUsable())
            continue;
        for (int round = 0; round < 3; ++round)
        {
            std::thread other([&] { EXPECT_FALSE(font->Outline('B').empty()); });
            other.join();
            EXPECT_FALSE(font->Outline(uint('g')).empty());
            EXPECT_GT(font->Advance('W'), 0.0);
        }
    }
}
