/*
 * Checks how bitmap plot devices pick between an OpenGL print context and one that draws through a
 * QPainter. The first tests use a device whose GL factory is replaced by a counter and a marker
 * object, so the choice can be read from the type of the result; the later ones run the library's
 * own factory and the PNG device. The choice depends on the requested level, the host's veto and
 * the renderer setting, and the last two outlive a test, so they are put back afterwards. The
 * caller owns each context it gets, while painters are only borrowed.
 */
#include "KvPlotterBitmapDevice.h"

#include "KvBuiltInPlotters.h"
#include "KvExportHostTestSupport.h"
#include "KvGLCommonTestSupport.h"
#include "KvGLPrintContext.h"
#include "KvGDIContext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

namespace
{
// A context standing for an OpenGL print context.
class MarkerContext : public CKvViewDrawContext
{
public:
    void BeginUpdate(const CKvViewDrawInfo&) override {}
    void DrawObject(const OdGiDrawable*) override {}
    void EndUpdate() override {}
};

class TestDevice : public CKvPlotterBitmapDevice
{
public:
    // Reference counting does nothing because the tests keep this device on the stack.
    void addRef() override {}
    void release() override {}

    // The request is counted even when the answer is null, which separates a factory that was not
    // asked from one that gave nothing.
    CKvViewDrawContext* CreateGLContext() const override
    {
        ++glRequests;
        return glAnswers ? new MarkerContext : nullptr;
    }
    void AdjustPreviewDrawContext(CKvViewDrawContext* context) const override { adjusted.push_back(context); }

    bool glAnswers = true;
    // Mutable because the overrides that record into these members are const.
    mutable int glRequests = 0;
    mutable std::vector<CKvViewDrawContext*> adjusted;
};

struct VetoGuard
{
    // The veto goes back on even when an ASSERT leaves the test early. The painter test below
    // relies on it: it asks for level 3 and expects no GL request.
    ~VetoGuard() { KvKernelTest::setGLPrintContextVetoed(true); }
};
} // namespace

TEST(PlotterBitmapDeviceTest, OpenGLOnlyFromLevelThreeAndWithoutTheHostsVeto)
{
    VetoGuard guard;
    struct Case
    {
        const char* name;
        bool vetoed;
        bool glAnswers;
        int level;
        bool expectGL;
    };
    // In the last row the level and the veto both allow OpenGL, but the factory returns null, so
    // the device has to fall back to the painter context and not hand out null.
    const Case cases[] = {
        {"level 2, no veto", false, true, 2, false},
        {"level 3, no veto", false, true, 3, true},
        {"level 3, vetoed (this platform)", true, true, 3, false},
        {"level 3, no veto, the GL factory gives nothing", false, false, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KvKernelTest::setGLPrintContextVetoed(c.vetoed);
        TestDevice device;
        device.glAnswers = c.glAnswers;
        // The setting is made on the device and must arrive in the context whichever kind is
        // chosen.
        device.SetUsePlotTransparency(true);
        std::unique_ptr<CKvViewDrawContext> context(device.CreateDrawContext(0, nullptr, c.level));
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(dynamic_cast<MarkerContext*>(context.get()) != nullptr, c.expectGL);
        EXPECT_EQ(dynamic_cast<CKvGDIFullScreenContext*>(context.get()) != nullptr, !c.expectGL);
        EXPECT_TRUE(context->GetPlotTransparency());
        // The adjustment runs once per created context, on the one that is returned. In the
        // fallback row the null from the factory must not be passed to it.
        ASSERT_EQ(device.adjusted.size(), 1u);
        EXPECT_EQ(device.adjusted[0], context.get());
    }
}

TEST(PlotterBitmapDeviceTest, TheQPainterContextDrawsWithTheGivenPainterOrTheDevicesOwn)
{
    TestDevice device;
    QPainter own, given;
    device.SetPainter(&own);
    device.SetUseTextAntialiasing(false);

    // With a null painter argument the context takes the painter set on the device.
    std::unique_ptr<CKvViewDrawContext> first(device.CreateDrawContext(0, nullptr, 3));
    auto* gdi = dynamic_cast<CKvGDIContext*>(first.get());
    ASSERT_NE(gdi, nullptr);
    EXPECT_EQ(gdi->GetPainter(), &own);
    EXPECT_FALSE(gdi->GetUseTextAntialiasing());
    EXPECT_FALSE(gdi->GetPlotTransparency());
    EXPECT_EQ(device.glRequests, 0); // vetoed: the GL factory is not asked

    // A painter passed in wins over the device's own, which is still set here.
    std::unique_ptr<CKvViewDrawContext> second(device.CreateDrawContext(0, &given, 2));
    gdi = dynamic_cast<CKvGDIContext*>(second.get());
    ASSERT_NE(gdi, nullptr);
    EXPECT_EQ(gdi->GetPainter(), &given);
    // The device was declared before the painters and outlives them, so it must not keep a pointer
    // to one.
    device.SetPainter(nullptr);
}

TEST(PlotterBitmapDeviceTest, TheLibrarysGLFactoryMakesAGLPrintContextOnTheDevicesPainter)
{
    // OdStaticRxObject supplies the reference-counting methods and leaves the lifetime to the
    // caller, hence the delete at the end.
    CKvPlotterBitmapDevice* device = new OdStaticRxObject<CKvPlotterBitmapDevice>;
    QPainter own;
    device->SetPainter(&own);
    std::unique_ptr<CKvViewDrawContext> context(device->CreateGLContext());
    auto* gl = dynamic_cast<CKvGLPrintContext*>(context.get());
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->GetPainter(), &own);
    device->SetPainter(nullptr);
    delete device;
}

// The PNG and JPG devices make the same choice for every context: a GL print context on their
// own painter from level 3 unless the host vetoes it or the driver blacklist forces QPainter.
TEST(PlotterBitmapDeviceTest, TheRasterBuiltInsChooseOpenGLAsThePlotterDeviceDoes)
{
    VetoGuard guard;
    struct Case
    {
        const char* name;
        bool vetoed;
        bool blacklisted;
        int level;
        bool expectGL;
    };
    const Case cases[] = {
        {"level 2, no veto", false, false, 2, false},
        {"level 3, no veto", false, false, 3, true},
        {"level 3, vetoed (this platform)", true, false, 3, false},
        {"level 3, no veto, the driver blacklisted", false, true, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KvKernelTest::setGLPrintContextVetoed(c.vetoed);
        KvGLCommonTest::setUseQPainterRenderer(c.blacklisted);
        CKvPlotterPNG png;
        QImage image(8, 8, QImage::Format_RGB32);
        QPainter own(&image);
        png.SetPainter(&own);
        std::unique_ptr<CKvViewDrawContext> context(png.CreateDrawContext(0, nullptr, c.level));
        ASSERT_NE(context, nullptr);
        auto* gl = dynamic_cast<CKvGLPrintContext*>(context.get());
        EXPECT_EQ(gl != nullptr, c.expectGL);
        if (gl)
        {
            EXPECT_EQ(gl->GetPainter(), &own);
        }
        // The context goes first, then the device drops the painter, and only after that does the
        // end of the scope destroy the painter and the image it draws on.
        context.reset();
        png.SetPainter(nullptr);
    }
    // The last row leaves the setting on, which would push later tests in the same process to
    // QPainter.
    KvGLCommonTest::setUseQPainterRenderer(false);
}
