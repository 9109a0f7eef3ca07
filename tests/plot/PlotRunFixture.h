/*
 * Sets up everything a plot test needs around it and takes it down again. SetUp goes from the
 * hosts to the device manager and then to the drawing and its command context, as each stage uses
 * the one before; TearDown removes users before what they point to. Devices write what happens to
 * them into one shared recording, which tests read through calls(). Page setups come from a helper
 * that needs no drawing.
 */
#ifndef KV_TESTS_PLOT_RUN_FIXTURE_H
#define KV_TESTS_PLOT_RUN_FIXTURE_H

// A plot run's world for one test: a configuration manager whose device folder holds the
// two recording devices ("Recorder File" current), the plot-state reactor, a host drawing
// with the layouts Layout1 and Layout2 and a command context on it, and the hosts reset.

#include "../common/DrawingFixture.h"
#include "../common/RecordingPlotter.h"

#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotInfoValidator.h"
#include "KvPlPlotPageInfo.h"
#include "KvPlotStateReactor.h"
#include "KvPlotterPCX.h"

#include "DbLayout.h"
#include "DbLayoutManager.h"
#include "DbPlotSettingsImpl.h"
#include "KvCommandContext.h"
#include "KvCommandHost.h"
#include "KvCommandsTestSupport.h"
#include "KvDatabase.h"
#include "KvRenderTestSupport.h"
#include "KvUtils.h"
#include "KvViewDrawContextImpl.h"
#include "LayoutManagerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace KvPlotTest
{
// A page setup outside any drawing for that device and paper.
inline OdDbPlotSettingsPtr pageSetup(const wchar_t* device,
                                     const wchar_t* media = L"ISO_A4_(210.00_x_297.00_MM)",
                                     double width = 210.0, double height = 297.0)
{
    // The fields are written directly into the implementation, so a test can also ask for an empty
    // paper name or a width near zero.
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings.get());
    impl->m_plotSettingsName = L"Setup";
    impl->m_plotCfgName = device;
    impl->m_canonicalMediaName = media;
    impl->m_paperWidth = width;
    impl->m_paperHeight = height;
    impl->m_paperUnits = OdDbPlotSettings::kMillimeters;
    return settings;
}

// The reference outlives the smart pointers inside, so use it only while the drawing that owns the
// layout exists.
inline OdDbPlotSettingsImpl& settingsOf(const OdDbObjectId& layoutId)
{
    OdDbObjectPtr object = layoutId.safeOpenObject(OdDb::kForRead);
    return *OdDbPlotSettingsImpl::getImpl(OdDbPlotSettings::cast(object.get()).get());
}

class PlotRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        KvCommandsTest::resetCommandHost();
        KvRenderTest::resetSceneLock();
        OdTestSupport::clearLayoutReactorSwitches();
        KvTest::installSharedValidator();
        KvTest::recording().clear();
        KvTest::RecordingPlotter::zeroPaper = false;
        KvTest::RecordingPlotter::cancelCaughtInDocument = false;
        // The factory must be in place before the manager is initialised and asked for devices, so
        // that these are recording ones.
        CKvPlotterPCX::setCreatePlottersFunction(&KvTest::createRecordingPlotters);
        manager.reset(new CKvPlPlotConfigManagerImp);
        manager->init();
        SetPlotConfigManager(manager.get());
        manager->setCurrentConfig(L"Recorder File");
        InitPlotState();

        db = CKvDatabase::createObject();
        layout1 = db->findLayoutNamed(L"Layout1");
        layout2 = db->createLayout(L"Layout2");
        // The base name has a dot of its own: only ".dwg" comes off "plan.rev.dwg", so "rev" is
        // part of the name.
        context.reset(new CKvCommandContext(db.get(), L"/work/plan.rev.dwg", L"plan.rev"));
        context->setUserIO(&userIO);
    }

    void TearDown() override
    {
        // The reactor leaves first, then the context, which was built on a plain pointer to the
        // drawing, and only then the drawing.
        UninitPlotState();
        context.reset();
        db.release();
        // The global pointer is cleared before the manager it refers to is destroyed.
        SetPlotConfigManager(nullptr);
        manager.reset();
        CKvPlotterPCX::setCreatePlottersFunction(nullptr);
        KvTest::recording().clear();
        KvCommandsTest::resetCommandHost();
        KvKernelTest::resetHost();
    }

    KvTest::RecordingPlotter* device(const wchar_t* name)
    {
        // The cast is not checked, so the name must belong to a recording device. A null pointer
        // stays null.
        return static_cast<KvTest::RecordingPlotter*>(manager->GetPlotDevice(name));
    }

    std::vector<std::string>& calls() { return KvTest::recording().calls; }

    std::unique_ptr<CKvPlPlotConfigManagerImp> manager;
    CKvDatabasePtr db;
    OdDbObjectId layout1;
    OdDbObjectId layout2;
    // Declared ahead of the context, which is given a pointer to it, so it is destroyed after the
    // context.
    KvCommandsTest::ScriptedUserIO userIO;
    std::unique_ptr<CKvCommandContext> context;
};
} // namespace KvPlotTest

#endif
