// The small preview database: a copy of one layout with a page setup applied, in a drawing
// of its own, while the user's layout keeps its own page setup.
#include "PlotRunFixture.h"

#include "KvCommandPlotBase.h"

#include "DbSymbolTable.h"

#include <functional>
#include <stdexcept>

using KvPlotTest::pageSetup;
using KvPlotTest::PlotRunTest;
using KvPlotTest::settingsOf;

namespace
{
// Two different papers, so the media name of a layout tells whether it carries its own page setup
// or the preview's.
const wchar_t kOwnPaper[] = L"ISO_A4_(210.00_x_297.00_MM)";
const wchar_t kPreviewPaper[] = L"ISO_A3_(297.00_x_420.00_MM)";

OdString paperOf(const OdDbObjectId& layoutId)
{
    return settingsOf(layoutId).m_canonicalMediaName;
}

class SmallPreviewTest : public PlotRunTest
{
protected:
    // The base runs first because it provides layout1 and layout2. Both get the user's paper, so a
    // page setup left behind on either one shows up.
    void SetUp() override
    {
        PlotRunTest::SetUp();
        settingsOf(layout1).m_canonicalMediaName = kOwnPaper;
        settingsOf(layout2).m_canonicalMediaName = kOwnPaper;
    }

    // A page setup of the fixture's drawing that selects another paper.
    OdDbPlotSettingsPtr previewSetup()
    {
        OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File", kPreviewPaper, 297.0, 420.0);
        // Ties the setup to the drawing; GetSmallPreviewDatabase refuses a setup that belongs to
        // none.
        OdDbPlotSettingsImpl::setDatabase(setup.get(), db.get());
        return setup;
    }
};

TEST_F(SmallPreviewTest, HoldsACopyOfTheLayoutWithThePageSetupsPaper)
{
    db->setMEASUREMENT(OdDb::kMetric);
    // A new drawing has a namesake of Layout1 and its block, which the copy replaces, and
    // none of Layout2.
    for (const wchar_t* name : {L"Layout1", L"Layout2"})
    {
        SCOPED_TRACE(CKvString(name).toQString().toStdString());
        const OdDbObjectId userLayout = db->findLayoutNamed(name);
        // Made anew in each pass, because the call replaces both of its arguments: on return setup
        // and layoutId refer to the copy in the preview drawing. The user's layout id is kept
        // separately for the last check.
        OdDbPlotSettingsPtr setup = previewSetup();
        OdDbObjectId layoutId = userLayout;
        CKvDatabasePtr preview = CKvCommandPlotBase::GetSmallPreviewDatabase(setup, layoutId);

        ASSERT_FALSE(preview.isNull());
        EXPECT_NE(preview.get(), static_cast<CKvDatabase*>(db.get()));
        EXPECT_EQ(preview->getMEASUREMENT(), OdDb::kMetric);
        ASSERT_FALSE(layoutId.isNull());
        EXPECT_EQ(layoutId, preview->findLayoutNamed(name));
        ASSERT_FALSE(setup.isNull());
        EXPECT_EQ(setup->objectId(), layoutId);
        EXPECT_EQ(paperOf(layoutId), OdString(kPreviewPaper));
        // The copy's block is in the preview drawing and belongs to the copy.
        OdDbLayoutPtr copy = OdDbLayout::cast(layoutId.safeOpenObject().get());
        OdDbBlockTableRecordPtr block = copy->getBlockTableRecordId().safeOpenObject();
        EXPECT_EQ(block->database(), static_cast<OdDbDatabase*>(preview.get()));
        EXPECT_EQ(block->getLayoutId(), layoutId);

        // The user's layout must show its A4 paper again once the call is over, although the copy
        // carries A3.
        EXPECT_EQ(paperOf(userLayout), OdString(kOwnPaper));
    }
}

TEST_F(SmallPreviewTest, GivesTheUserLayoutItsPageSetupBackOnEveryFailure)
{
    struct Case
    {
        const char* name;
        // Run right before the call under test, so an armed clone failure meets that call's clone.
        // The rows share one drawing, and the erased block of the last row stays erased.
        std::function<OdDbObjectId()> prepare; // answers the layout id to ask for
        bool throws;
    };
    const Case cases[] = {
        {"an id that is no layout", [this] { return db->getBlockTableId(); }, false},
        {"an exception thrown by the clone",
         [this]
         {
             OdTestSupport::failNextClone(std::make_exception_ptr(std::runtime_error("out of resources")));
             return layout1;
         },
         true},
        {"a clone the SDK refuses (the layout's block was erased)",
         [this]
         {
             OdDbLayoutPtr layout = OdDbLayout::cast(layout2.safeOpenObject().get());
             layout->getBlockTableRecordId().safeOpenObject(OdDb::kForWrite)->erase();
             return layout2;
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const OdDbObjectId askedFor = c.prepare();
        OdDbPlotSettingsPtr setup = previewSetup();
        // Kept only to compare addresses: after an exception the caller's handle must still point
        // at the same object.
        const OdDbPlotSettings* given = setup.get();
        OdDbObjectId layoutId = askedFor;
        // Failures come in two forms. An exception passes through and leaves both arguments as
        // they were; a refusal returns a new drawing without the copy and sets both arguments to
        // null, so callers have to test them and not just the returned drawing.
        if (c.throws)
        {
            EXPECT_THROW(CKvCommandPlotBase::GetSmallPreviewDatabase(setup, layoutId), std::runtime_error);
            EXPECT_EQ(setup.get(), given);
            EXPECT_EQ(layoutId, askedFor);
        }
        else
        {
            CKvDatabasePtr preview = CKvCommandPlotBase::GetSmallPreviewDatabase(setup, layoutId);
            ASSERT_FALSE(preview.isNull());
            EXPECT_TRUE(setup.isNull());
            EXPECT_TRUE(layoutId.isNull());
            EXPECT_EQ(preview->countLayouts(), 2u); // only a new drawing's own
        }
        // Checked after either form of failure and for both layouts, whichever one was asked for.
        EXPECT_EQ(paperOf(layout1), OdString(kOwnPaper));
        EXPECT_EQ(paperOf(layout2), OdString(kOwnPaper));
    }
}

// An unmet precondition differs from a failed copy: no drawing is returned at all, and setup and
// layoutId keep their values. Both a null setup and one without a drawing count as unmet.
TEST_F(SmallPreviewTest, NeedsAPageSetupOfADrawing)
{
    OdDbPlotSettingsPtr none;
    OdDbPlotSettingsPtr loose = pageSetup(L"Recorder File", kPreviewPaper); // of no drawing
    for (OdDbPlotSettingsPtr* setup : {&none, &loose})
    {
        const OdDbPlotSettings* given = setup->get();
        OdDbObjectId layoutId = layout1;
        EXPECT_TRUE(CKvCommandPlotBase::GetSmallPreviewDatabase(*setup, layoutId).isNull());
        EXPECT_EQ(setup->get(), given);
        EXPECT_EQ(layoutId, layout1);
    }
    EXPECT_EQ(paperOf(layout1), OdString(kOwnPaper));
}
} // namespace
