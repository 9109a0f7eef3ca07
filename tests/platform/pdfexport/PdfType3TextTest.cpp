// The line-font text a page's draw context hands to the PDF: which runs a fill hands back.
#include "KvPdfType3Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A run of text 20 pixels high at (x, y) on the device (y downward), `scaleX` times as wide.
CKvLineTextRun runAt(const wchar_t* text, double x, double y, double scaleX = 1.0)
{
    CKvLineTextRun run;
    run.text = text;
    run.fontFile = L"txt";
    run.toDevice = QTransform(20.0 * scaleX, 0.0, 0.0, -20.0, x, y);
    run.color = Qt::black;
    return run;
}

std::vector<std::wstring> texts(const std::vector<CKvLineTextRun>& runs)
{
    std::vector<std::wstring> out;
    for (const CKvLineTextRun& run : runs)
        out.push_back(std::wstring(run.text.c_str()));
    return out;
}
} // namespace

// A fill gets back the runs whose ink meets its box, each once and in the order they were
// taken: runs in the cells it covers, a long run from far away crossing it, a run on the
// far corner of a large page; runs beside it stay with the page.
TEST(PdfType3Text, AFillGetsBackTheRunsItCoversOnceInTheirOrder)
{
    CKvPdfType3Text text;
    // A page of 20000 by 14000 pixels.
    text.BeginPage(QTransform::fromScale(0.036, -0.036) * QTransform::fromTranslate(0.0, 504.0),
                   QSizeF(20000.0, 14000.0));
    ASSERT_TRUE(text.TakeLineText(runAt(L"near", 5000.0, 5000.0)));
    ASSERT_TRUE(text.TakeLineText(runAt(L"beside", 5400.0, 5000.0)));
    ASSERT_TRUE(text.TakeLineText(runAt(L"long", 100.0, 5100.0, 400.0))); // reaches across the page
    ASSERT_TRUE(text.TakeLineText(runAt(L"above", 5000.0, 4900.0))); // its ink ends above the fill
    ASSERT_TRUE(text.TakeLineText(runAt(L"corner", 19900.0, 13990.0)));

    const struct
    {
        QRectF fill;
        std::vector<std::wstring> back;
    } steps[] = {
        {QRectF(4990.0, 4970.0, 60.0, 160.0), {L"near", L"long"}},
        {QRectF(4990.0, 4970.0, 60.0, 160.0), {}}, // given back already
        {QRectF(19950.0, 13970.0, 10.0, 10.0), {L"corner"}},
        {QRectF(0.0, 0.0, 20000.0, 14000.0), {L"beside", L"above"}},
    };
    for (const auto& step : steps)
    {
        std::vector<CKvLineTextRun> back;
        text.GiveBackLineText(step.fill, back);
        EXPECT_EQ(texts(back), step.back);
    }
    text.EndPage();
}
