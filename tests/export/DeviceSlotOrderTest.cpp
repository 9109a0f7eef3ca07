// The drawing devices' virtual operations in the order of the kernel's and the render
// library's virtual tables, which the host's binaries call them by.
#include "KvExportEPSDevice.h"
#include "KvExportSVGDevice.h"
#include "KvPlotterBitmapDevice.h"
#include "KvVectorizeDeviceImpl.h"

#include "KvBitmapDeviceRender.h"

#include "../common/VirtualSlots.h"

#include <gtest/gtest.h>

#include <vector>

using KvSlotsTest::expectConsecutive;
using KvSlotsTest::Slot;
using KvSlotsTest::slotOf;

namespace
{
// The graphics-device slots of the SDK, then the kernel device's own, as the template
// over the base D implements them.
template <class D> std::vector<Slot> templateSlots()
{
    // Slots are read from the template over D and not from D itself, so one list serves for each
    // base. slotOf works on a pointer to member, and no device has to be created.
    typedef CKvVectorizeDeviceImpl<D> T;
    // The address of an overloaded method is ambiguous until it is cast to one exact signature,
    // and these types spell the signatures out. onSize, for instance, exists for OdGsDCRect and
    // for OdGsDCRectDouble, each with a slot of its own. A type that no longer matches its method
    // stops the file from compiling.
    typedef void (T::*Invalidate)();
    typedef void (T::*InvalidateRect)(const OdGsDCRect&);
    typedef void (T::*OnSize)(const OdGsDCRect&);
    typedef void (T::*OnSizeDouble)(const OdGsDCRectDouble&);
    typedef void (T::*GetSize)(OdGsDCRect&) const;
    typedef void (T::*GetSizeDouble)(OdGsDCRectDouble&) const;
    typedef bool (T::*EraseView)(OdGsView*);
    typedef bool (T::*EraseViewAt)(int);
    // Here the two overloads differ in constness, which is part of the member pointer's type. The
    // const and the non-const version take separate slots and both have to be listed.
    typedef CKvDatabase* (T::*Database)();
    typedef const CKvDatabase* (T::*ConstDatabase)() const;
    typedef void (T::*Background)(ODCOLORREF);
    typedef void (T::*BackgroundFor)(ODCOLORREF, bool);
    typedef CKvView* (T::*ActiveView)();
    typedef const CKvView* (T::*ConstActiveView)() const;
    // The order of this list is the expectation, so it must not be sorted or regrouped. A virtual
    // method inserted between isValid and update would move update and everything after it up by
    // one slot, and the check would fail at that point. The texts only label the entries, and
    // overloads carry their parameters there to tell them apart.
    return {{"properties", slotOf(&T::properties)},
            {"userGiContext", slotOf(&T::userGiContext)},
            {"setUserGiContext", slotOf(&T::setUserGiContext)},
            {"invalidate()", slotOf(static_cast<Invalidate>(&T::invalidate))},
            {"invalidate(rect)", slotOf(static_cast<InvalidateRect>(&T::invalidate))},
            {"isValid", slotOf(&T::isValid)},
            {"update", slotOf(&T::update)},
            {"onSize(rect)", slotOf(static_cast<OnSize>(&T::onSize))},
            {"onSize(double rect)", slotOf(static_cast<OnSizeDouble>(&T::onSize))},
            {"getSize(rect)", slotOf(static_cast<GetSize>(&T::getSize))},
            {"getSize(double rect)", slotOf(static_cast<GetSizeDouble>(&T::getSize))},
            {"onRealizeForegroundPalette", slotOf(&T::onRealizeForegroundPalette)},
            {"onRealizeBackgroundPalette", slotOf(&T::onRealizeBackgroundPalette)},
            {"onDisplayChange", slotOf(&T::onDisplayChange)},
            {"createView", slotOf(&T::createView)},
            {"addView", slotOf(&T::addView)},
            {"createModel", slotOf(&T::createModel)},
            {"insertView", slotOf(&T::insertView)},
            {"eraseView(view)", slotOf(static_cast<EraseView>(&T::eraseView))},
            {"eraseView(index)", slotOf(static_cast<EraseViewAt>(&T::eraseView))},
            {"eraseAllViews", slotOf(&T::eraseAllViews)},
            {"numViews", slotOf(&T::numViews)},
            {"viewAt", slotOf(&T::viewAt)},
            {"setBackgroundColor", slotOf(&T::setBackgroundColor)},
            {"getBackgroundColor", slotOf(&T::getBackgroundColor)},
            {"setLogicalPalette", slotOf(&T::setLogicalPalette)},
            {"getLogicalPalette", slotOf(&T::getLogicalPalette)},
            {"getSnapShot", slotOf(&T::getSnapShot)},
            {"CreateDrawContext", slotOf(&T::CreateDrawContext)},
            {"DestroyDrawContext", slotOf(&T::DestroyDrawContext)},
            {"GetDeviceWidth", slotOf(&T::GetDeviceWidth)},
            {"GetDeviceHeight", slotOf(&T::GetDeviceHeight)},
            {"InitializeLayout", slotOf(&T::InitializeLayout)},
            {"DestroyLayout", slotOf(&T::DestroyLayout)},
            {"Update", slotOf(&T::Update)},
            {"GetKvDatabase()", slotOf(static_cast<Database>(&T::GetKvDatabase))},
            {"GetKvDatabase() const", slotOf(static_cast<ConstDatabase>(&T::GetKvDatabase))},
            {"AddDeviceReactor", slotOf(&T::AddDeviceReactor)},
            {"RemoveDeviceReactor", slotOf(&T::RemoveDeviceReactor)},
            {"GetCurrentRenderEngine", slotOf(&T::GetCurrentRenderEngine)},
            {"GetLayoutId", slotOf(&T::GetLayoutId)},
            {"SetPalette", slotOf(&T::SetPalette)},
            {"GetPalette", slotOf(&T::GetPalette)},
            {"SetBackground(colour)", slotOf(static_cast<Background>(&T::SetBackground))},
            {"SetBackground(colour, flag)", slotOf(static_cast<BackgroundFor>(&T::SetBackground))},
            {"GetBackground", slotOf(&T::GetBackground)},
            {"GetForeground", slotOf(&T::GetForeground)},
            {"GetActiveKvView()", slotOf(static_cast<ActiveView>(&T::GetActiveKvView))},
            {"GetActiveKvView() const", slotOf(static_cast<ConstActiveView>(&T::GetActiveKvView))},
            {"GetKvViewByCadWindowId", slotOf(&T::GetKvViewByCadWindowId)},
            {"GetPaperSpaceOverallView", slotOf(&T::GetPaperSpaceOverallView)},
            {"HitTest", slotOf(&T::HitTest)},
            {"IsRegeneration", slotOf(&T::IsRegeneration)},
            {"SetRegeneration", slotOf(&T::SetRegeneration)},
            {"InvalidateGeometry", slotOf(&T::InvalidateGeometry)},
            {"GetPixelPerMM", slotOf(&T::GetPixelPerMM)},
            {"AdjustBeforeUpdate", slotOf(&T::AdjustBeforeUpdate)},
            {"GetPlotArea", slotOf(&T::GetPlotArea)},
            {"SetPlotArea", slotOf(&T::SetPlotArea)},
            {"SetUsePlotTransparency", slotOf(&T::SetUsePlotTransparency)},
            {"UsePlotTransparency", slotOf(&T::UsePlotTransparency)},
            {"destroyView", slotOf(&T::destroyView)},
            {"BeginDeviceUpdate", slotOf(&T::BeginDeviceUpdate)},
            {"EndDeviceUpdate", slotOf(&T::EndDeviceUpdate)},
            {"IsInitialUpdate", slotOf(&T::IsInitialUpdate)},
            {"GetOverallView", slotOf(&T::GetOverallView)},
            {"SetPixelPerMM", slotOf(&T::SetPixelPerMM)}};
}
} // namespace

// Consecutive slots alone would still pass if the whole table had moved, for example after a new
// virtual method in a base class. Comparing the first entry with the SDK's own slot pins the
// start, and the two checks together fix the position of each listed method.
TEST(DeviceSlotOrder, TheTemplateKeepsTheGraphicsDeviceSlotsThenTheKernelDevicesOwn)
{
    // Each base gives a separate instantiation with its own virtual table, so agreement for one
    // says nothing about the other.
    for (const std::vector<Slot>& table :
         {templateSlots<CKvVectorizeDevice>(), templateSlots<CKvBitmapDevice>()})
    {
        // The SDK's device slots start right after the reference-counted object's.
        EXPECT_EQ(table.front().slot, slotOf(&OdGsDevice::properties));
        // With the first entry at slot n, entry k counted from zero has to be at n + k: update,
        // the seventh, belongs at n + 6.
        expectConsecutive(table);
    }
}

// An override keeps the slot it inherits and only new virtual methods extend the table. It is
// therefore enough to list a base's last method together with the ones the derived class adds: an
// extra method on either side of the join leaves a gap. The lists overlap in their end methods,
// which chains the classes together.
TEST(DeviceSlotOrder, PainterDevicesAddTheirOperationsAfterTheirBasesLast)
{
    // If GetImage is at slot n, CreatePainter, DestroyPainter and CreateGDIContext have to be at n
    // + 1, n + 2 and n + 3.
    typedef CKvBitmapDeviceRender R;
    // The render device's painter operations follow the bitmap base's image.
    expectConsecutive({{"GetImage", slotOf(&CKvBitmapDevice::GetImage)},
                       {"CreatePainter", slotOf(&R::CreatePainter)},
                       {"DestroyPainter", slotOf(&R::DestroyPainter)},
                       {"CreateGDIContext", slotOf(&R::CreateGDIContext)}});
    // The plot device adds its preview adjustment and its GL context after them.
    expectConsecutive({{"CreateGDIContext", slotOf(&R::CreateGDIContext)},
                       {"AdjustPreviewDrawContext", slotOf(&CKvPlotterBitmapDevice::AdjustPreviewDrawContext)},
                       {"CreateGLContext", slotOf(&CKvPlotterBitmapDevice::CreateGLContext)}});
    // The EPS and SVG devices each add their plot rotation after their base's last.
    expectConsecutive({{"CreateGDIContext", slotOf(&CKvGDIBitmapDevice::CreateGDIContext)},
                       {"GetPlotRotation", slotOf(&CKvExportEPSDevice::GetPlotRotation)}});
    // GetPlotRotation is measured from a different base here than in the EPS device. It follows
    // the plot device's CreateGLContext, which puts it three slots after the render device's
    // CreateGDIContext, so the two methods of that name are separate operations and not overrides
    // of a common one.
    expectConsecutive({{"CreateGLContext", slotOf(&CKvPlotterBitmapDevice::CreateGLContext)},
                       {"GetPlotRotation", slotOf(&CKvExportSVGDevice::GetPlotRotation)}});
}
