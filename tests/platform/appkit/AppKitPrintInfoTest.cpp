/*
 * Drives the Objective-C print classes from C++ by sending messages and then comparing what they
 * answer with the plain C++ state that the support code reads from the same object. The fixture
 * gives each test a new print info inside an autorelease pool. Values go in by message, by support
 * function or through the PMPrintSettings functions, and are read back by another of these ways,
 * so the routes must agree on one stored state. The list of installed printers is shared between
 * tests and is emptied after each one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AppKit/AppKit.h"
#include "AppKitTestSupport.h"
#include "ApplicationServices/ApplicationServices.h"

using AppKitTest::send;

namespace
{
id nsString(const char* text)
{
    return send(objc_getClass("NSString"), "stringWithUTF8String:", text);
}
std::string text(id string)
{
    // The pointer can be null, and a std::string must not be built from null, so that case gives
    // empty text.
    const char* utf8 = send<const char*>(string, "UTF8String");
    return utf8 ? utf8 : "";
}

// Each test runs inside a pool and checks that it leaves no object behind.
class AppKitPrintInfo : public testing::Test
{
protected:
    void SetUp() override
    {
        // Counted before the pool and the print info exist, so that TearDown can expect exactly
        // this number again.
        m_live = AppKitTest::liveObjects();
        m_pool = objc_autoreleasePoolPush();
        printInfo = AppKitTest::newPrintInfo();
    }
    void TearDown() override
    {
        // The print info and the pooled objects must go before the count is compared, otherwise
        // they would be reported as leaks.
        objc_release(printInfo);
        objc_autoreleasePoolPop(m_pool);
        AppKitTest::setInstalledPrinters({});
        EXPECT_EQ(AppKitTest::liveObjects(), m_live) << "objects leaked";
    }

    id printInfo = nil;

private:
    long m_live = 0;
    void* m_pool = nullptr;
};

TEST_F(AppKitPrintInfo, StringsKeepUtf8TextAndCountUtf16Units)
{
    const id s = nsString("A4 \xC3\xA9t\xC3\xA9 \xF0\x9F\x96\xA8");
    EXPECT_EQ(text(s), "A4 \xC3\xA9t\xC3\xA9 \xF0\x9F\x96\xA8");
    // Three units for "A4 ", three for the accented word, one for the space and two for the
    // printer sign, a surrogate pair: 9 units from 13 bytes.
    EXPECT_EQ(send<NSInteger>(s, "length"), 9);
    EXPECT_TRUE(send<bool>(s, "isEqualToString:", nsString(text(s).c_str())));
    EXPECT_EQ(nsString(nullptr), nil);
    EXPECT_EQ(text(NSPrintCopies), "NSCopies");
}

TEST_F(AppKitPrintInfo, FreshPrintInfoAndSettersByMessage)
{
    const AppKitTest::PrintInfoState fresh = AppKitTest::state(printInfo);
    EXPECT_EQ(fresh.printerName, "");
    EXPECT_NE(send(printInfo, "printer"), nil) << "a printer with an empty name";
    EXPECT_EQ(fresh.copies, 1u);
    EXPECT_EQ(fresh.orientation, NSPaperOrientationPortrait);

    send<void>(printInfo, "setPaperName:", nsString("iso-a3"));
    send<void>(printInfo, "setPaperSize:", NSSize{842.0, 1191.0});
    // The casts give the argument the setter's own type; a bare 10 would be passed as an int.
    send<void>(printInfo, "setLeftMargin:", CGFloat(10));
    send<void>(printInfo, "setRightMargin:", CGFloat(11));
    send<void>(printInfo, "setTopMargin:", CGFloat(12));
    send<void>(printInfo, "setBottomMargin:", CGFloat(13));
    send<void>(printInfo, "setOrientation:", NSInteger(NSPaperOrientationLandscape));
    send<void>(printInfo, "setHorizontalPagination:", NSInteger(NSPrintingPaginationModeFit));
    send<void>(printInfo, "setVerticalPagination:", NSInteger(NSPrintingPaginationModeClip));

    const AppKitTest::PrintInfoState s = AppKitTest::state(printInfo);
    EXPECT_EQ(s.paperName, "iso-a3");
    EXPECT_EQ(s.paperWidth, 842.0);
    EXPECT_EQ(s.paperHeight, 1191.0);
    EXPECT_EQ(s.left, 10.0);
    EXPECT_EQ(s.right, 11.0);
    EXPECT_EQ(s.top, 12.0);
    EXPECT_EQ(s.bottom, 13.0);
    EXPECT_EQ(s.orientation, NSPaperOrientationLandscape);
    EXPECT_EQ(s.horizontalPagination, NSPrintingPaginationModeFit);
    EXPECT_EQ(s.verticalPagination, NSPrintingPaginationModeClip);
    EXPECT_EQ(text(send(printInfo, "paperName")), "iso-a3");
    EXPECT_EQ(send<CGFloat>(printInfo, "bottomMargin"), 13.0);
    const NSSize size = send<NSSize>(printInfo, "paperSize");
    EXPECT_EQ(size.width, 842.0);

    // Now the other direction: the support functions write and the messages read.
    AppKitTest::setPaperSize(printInfo, 100.0, 200.0);
    AppKitTest::setOrientation(printInfo, NSPaperOrientationPortrait);
    EXPECT_EQ(send<NSSize>(printInfo, "paperSize").height, 200.0);
    EXPECT_EQ(send<NSInteger>(printInfo, "orientation"), NSPaperOrientationPortrait);
}

TEST_F(AppKitPrintInfo, PrintersAreFoundOnlyWhenInstalled)
{
    const id printerClass = objc_getClass("NSPrinter");
    EXPECT_EQ(send(printerClass, "printerWithName:", nsString("Office")), nil);
    AppKitTest::setInstalledPrinters({"Office", "Plotter"});
    const id office = send(printerClass, "printerWithName:", nsString("Office"));
    ASSERT_NE(office, nil);
    EXPECT_EQ(text(send(office, "name")), "Office");

    send<void>(printInfo, "setPrinter:", office);
    EXPECT_EQ(AppKitTest::state(printInfo).printerName, "Office");
    send<void>(printInfo, "setPrinter:", id(nil));
    EXPECT_EQ(AppKitTest::state(printInfo).printerName, "Office") << "nil keeps the current printer";

    // Setting the name through the support code skips the lookup among installed printers, so a
    // name that printerWithName: would refuse can be stored.
    AppKitTest::setPrinterName(printInfo, "Not Installed");
    EXPECT_EQ(text(send(send(printInfo, "printer"), "name")), "Not Installed");
}

TEST_F(AppKitPrintInfo, CopiesThroughPrintSettings)
{
    // The settings belong to this print info: copies set through them show up in its state.
    const auto settings = static_cast<PMPrintSettings>(send<void*>(printInfo, "PMPrintSettings"));
    ASSERT_NE(settings, nullptr);
    UInt32 copies = 0;
    EXPECT_EQ(PMSetCopies(settings, 3, false), noErr);
    EXPECT_EQ(PMGetCopies(settings, &copies), noErr);
    EXPECT_EQ(copies, 3u);
    EXPECT_EQ(AppKitTest::state(printInfo).copies, 3u);

    AppKitTest::setCopiesFail(printInfo, true);
    // Cleared so that the 3 read earlier cannot pass for a value written by the failing call.
    copies = 0;
    EXPECT_NE(PMGetCopies(settings, &copies), noErr);
    EXPECT_EQ(copies, 0u) << "nothing written on failure";
    EXPECT_EQ(PMGetCopies(nullptr, &copies), kPMInvalidParameter);
    EXPECT_EQ(PMSetCopies(nullptr, 1, false), kPMInvalidParameter);
}
} // namespace
