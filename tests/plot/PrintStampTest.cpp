/*
 * Checks the stamp that a PNG device adds to a plot: where it goes and how it is turned, what its
 * text says, and what is really painted. The stamp settings sit in the scripted host and are read
 * when the device is called, so each test stores them there before it asks the device for
 * anything. The painting tests also install a configuration manager, whose current device has a
 * say in whether a stamp appears, and lend the device a job. Both are locals known elsewhere by
 * address, so they are withdrawn before the test returns. Painted results are judged by where dark
 * pixels lie, not by exact glyphs, which depend on the font.
 */
#include "KvBuiltInPlotters.h"
#include "KvPlPlotConfigMgrImp.h"

#include "DbPlotSettingsImpl.h"
#include "KvKernelTestSupport.h"
#include "KvPrintStampSettings.h"
#include "KvScaleList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>

namespace
{
class PrintStampTest : public ::testing::Test
{
protected:
    // The host's settings are shared by the whole process; resetting them before and after keeps
    // one test's stamp out of the next.
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }

    CKvPlotterPNG device;
};

OdDbPlotSettingsPtr pageSetup()
{
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings.get());
    // The configuration and media names are written into the stamp text as they stand, so the
    // expected strings below depend on them.
    impl->m_plotCfgName = L"PNG";
    impl->m_canonicalMediaName = L"VGA_(640.00_x_480.00_Pixels)";
    impl->m_paperWidth = 640;
    impl->m_paperHeight = 480;
    impl->m_paperUnits = OdDbPlotSettings::kPixels;
    return settings;
}
} // namespace

TEST_F(PrintStampTest, CornerAndTurnForEveryLocationAndOrientation)
{
    // Area (10, 20, 300, 200); text 100 × 10.
    struct Row
    {
        int location, orientation;
        bool upsideDown;
        int flags;
        QPointF position;
        double angle;
    };
    // The position is the point the text is turned about, not always its top left corner. At 180
    // degrees in the top left corner it is (110, 30), from where the text runs back over x 10 to
    // 110 and y 20 to 30. At 90 degrees it is (20, 20): the text runs down and covers x 10 to 20,
    // y 20 to 120. Changing upsideDown alone swaps flag 33 with 66 and 34 with 65 in each corner.
    const Row rows[] = {
        // top left: text at (10, 20)
        {0, 0, false, 33, {10, 20}, 0},
        {0, 0, true, 66, {110, 30}, 180},
        {0, 1, true, 65, {20, 20}, 90},
        {0, 1, false, 34, {10, 120}, -90},
        // top right: text at (210, 20)
        {1, 0, false, 34, {210, 20}, 0},
        {1, 0, true, 65, {310, 30}, 180},
        {1, 1, true, 33, {310, 20}, 90},
        {1, 1, false, 66, {300, 120}, -90},
        // bottom right: text at (210, 210)
        {3, 0, false, 66, {210, 210}, 0},
        {3, 0, true, 33, {310, 220}, 180},
        {3, 1, true, 34, {310, 120}, 90},
        {3, 1, false, 65, {300, 220}, -90},
        // bottom left (any other location): text at (10, 210)
        {2, 0, false, 65, {10, 210}, 0},
        {7, 0, true, 34, {110, 220}, 180},
        {2, 1, true, 66, {20, 120}, 90},
        {2, 1, false, 33, {10, 220}, -90},
    };
    for (const Row& row : rows)
    {
        KvPrintStampSettings settings;
        settings.location = row.location;
        settings.orientation = row.orientation;
        settings.upsideDown = row.upsideDown;
        KvKernelTest::setPrintStampSettings(settings);
        QPointF position;
        // Neither start value is expected in any row, 1 as an angle or 0 as flags, so an output
        // that getLocation left untouched would be noticed.
        double angle = 1;
        int flags = 0;
        QRectF text(0, 0, 100, 10);
        device.getLocation(position, angle, text, flags, QRectF(10, 20, 300, 200));
        SCOPED_TRACE(testing::Message() << row.location << " " << row.orientation << " " << row.upsideDown);
        EXPECT_EQ(flags, row.flags);
        EXPECT_EQ(position, row.position);
        EXPECT_EQ(angle, row.angle);
    }
}

TEST_F(PrintStampTest, TextJoinsTheFieldsThatAreOn)
{
    KvPrintStampSettings settings;
    settings.deviceName = true;
    settings.paperSize = true;
    settings.plotScale = true;
    settings.userText = L"X";
    KvKernelTest::setPrintStampSettings(settings);
    struct Row
    {
        double numerator, denominator;
        const char* expected;
    };
    // The numbers as the host writes them: its own four places by default.
    const Row rows[] = {{1, 2, "PNG, VGA_(640.00_x_480.00_Pixels), 1:2.0000, X"},
                        {3, 3, "PNG, VGA_(640.00_x_480.00_Pixels), 1:1, X"},
                        {4, 1, "PNG, VGA_(640.00_x_480.00_Pixels), 4.0000:1, X"},
                        {0, 1, "PNG, VGA_(640.00_x_480.00_Pixels), , X"}};
    OdDbPlotSettingsPtr setup = pageSetup();
    for (const Row& row : rows)
    {
        OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(setup.get());
        // With the standard scale switched off, the custom numerator and denominator set next are
        // the ones that count.
        impl->setFlag(OdDbPlotSettings::kUseStandardScale, false);
        impl->m_customNumerator = row.numerator;
        impl->m_customDenominator = row.denominator;
        CKvExportSettings job(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);
        EXPECT_EQ(device.getPrintStamp(&job), QString::fromLatin1(row.expected)) << row.numerator;
    }
    CKvExportSettings job(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);
    // Asked in decimal mode, with the host's own places and zero suppression.
    const std::vector<KvKernelTest::RealFormatCall> calls = KvKernelTest::realFormatCalls();
    // Four stamps were made but just two numbers formatted, the 2 of 1:2 and the 4 of 4:1; the
    // rows 3:3 and 0:1 need none.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].value, 2.0);
    EXPECT_EQ(calls[0].mode, 2);
    EXPECT_EQ(calls[0].precision, -1);
    EXPECT_EQ(calls[0].zeros, -1);
    // Two places with zeros suppressed turn the 4.0000 of the row above into 4. The denominator is
    // still 1 from the last row, so setting the numerator is enough for 4:1.
    KvKernelTest::setRealFormat(2, true);
    OdDbPlotSettingsImpl::getImpl(setup.get())->m_customNumerator = 4;
    CKvExportSettings fourToOne(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);
    EXPECT_EQ(device.getPrintStamp(&fourToOne), QStringLiteral("PNG, VGA_(640.00_x_480.00_Pixels), 4:1, X"));
    // Without the host's stamp the text is empty, although the fields are still switched on.
    KvKernelTest::setPrintStampAvailable(false);
    EXPECT_TRUE(device.getPrintStamp(&job).isEmpty());
}

TEST_F(PrintStampTest, ScaleTakesTheNameOfTheDrawingsScaleList)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    ASSERT_TRUE(CKvScaleList::AddScale(db.get(), L"Half", 1, 2));
    ASSERT_TRUE(CKvScaleList::AddScale(db.get(), L"Double", 2, 1));
    // The names come from the active document's scale list. 1:2 and 2:1 are found there and give
    // their names, while 1:4 is not and falls back to numbers.
    KvKernelTest::setActiveDocument(db.get());
    KvPrintStampSettings settings;
    settings.plotScale = true;
    KvKernelTest::setPrintStampSettings(settings);
    struct Row
    {
        double numerator, denominator;
        const char* expected;
    };
    const Row rows[] = {{1, 2, "Half"}, {2, 1, "Double"}, {1, 4, "1:4.0000"}};
    OdDbPlotSettingsPtr setup = pageSetup();
    OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(setup.get());
    impl->setFlag(OdDbPlotSettings::kUseStandardScale, false);
    for (const Row& row : rows)
    {
        impl->m_customNumerator = row.numerator;
        impl->m_customDenominator = row.denominator;
        CKvExportSettings job(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);
        EXPECT_EQ(device.getPrintStamp(&job), QString::fromLatin1(row.expected)) << row.denominator;
    }
    // Done while db still holds the database, so the host is not left with a document that has
    // gone.
    KvKernelTest::closeActiveDocument();
}

TEST_F(PrintStampTest, LoginNameFallsBackToTheSystemAccount)
{
    KvPrintStampSettings settings;
    settings.loginName = true;
    KvKernelTest::setPrintStampSettings(settings);
    OdDbPlotSettingsPtr setup = pageSetup();
    CKvExportSettings job(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);

    // The account's name as the system's own tool reports it.
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    // -1 waits without a time limit, so a slow machine does not make the test fail. The output
    // ends with a line break, which trimmed removes.
    ASSERT_TRUE(id.waitForFinished(-1));
    const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(account.isEmpty());

    const QByteArray user = qgetenv("USER"), logname = qgetenv("LOGNAME");
    // qgetenv gives an empty result both for an unset variable and for an empty one, so whether
    // each was set has to be kept separately to restore it exactly.
    const bool hadUser = qEnvironmentVariableIsSet("USER"), hadLogname = qEnvironmentVariableIsSet("LOGNAME");
    qputenv("USER", "someone");
    EXPECT_EQ(device.getPrintStamp(&job), QStringLiteral("someone"));
    // LOGNAME is looked at only when USER is missing, and the account only when both are. Removing
    // them one after the other walks down that order.
    qunsetenv("USER");
    qputenv("LOGNAME", "other");
    EXPECT_EQ(device.getPrintStamp(&job), QStringLiteral("other"));
    qunsetenv("LOGNAME");
    EXPECT_EQ(device.getPrintStamp(&job), account);
    // Both variables are unset by now, so only those that existed before need to be put back.
    if (hadUser)
        qputenv("USER", user);
    if (hadLogname)
        qputenv("LOGNAME", logname);
}

TEST_F(PrintStampTest, PaintsInTheChosenCornerOnlyWhenOnForADeviceThatCarriesIt)
{
    CKvPlPlotConfigManagerImp manager;
    manager.init();
    SetPlotConfigManager(&manager);
    OdDbPlotSettingsPtr setup = pageSetup();
    CKvExportSettings job(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);
    KvPrintStampSettings settings;
    settings.userText = L"WWWW";
    settings.units = 2;
    settings.heightPx = 40;
    settings.location = 0;
    device.SetExportSettings(&job);

    // Whether any pixel of the image's top-left quarter and of the rest is dark.
    auto paint = [&](bool on, const wchar_t* current)
    {
        settings.stampOn = on;
        KvKernelTest::setPrintStampSettings(settings);
        // The job stays the same; only the manager's current device changes. With "SVG" current
        // nothing is painted, even though the PNG device does the work and the stamp is on.
        manager.setCurrentConfig(current);
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        device.PrintPrintStamp(&painter);
        // Painting is finished before the pixels are read.
        painter.end();
        std::pair<bool, bool> dark{false, false};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    (x < 320 && y < 240 ? dark.first : dark.second) = true;
        return dark;
    };
    // Location 0 is the top left corner: ink is expected in that quarter and nowhere else.
    EXPECT_EQ(paint(true, L"PNG"), std::make_pair(true, false));
    EXPECT_EQ(paint(false, L"PNG"), std::make_pair(false, false));
    EXPECT_EQ(paint(true, L"SVG"), std::make_pair(false, false));
    // A sheet set in charge decides with its own switch; one not in charge leaves it to the settings.
    struct SheetSetRow
    {
        bool inCharge, sheetSetStamp, settingsStamp, painted;
    };
    // In the first two rows the two switches disagree and the sheet set wins; in the last two they
    // disagree again and the settings win.
    const SheetSetRow sheetSetRows[] = {
        {true, true, false, true}, {true, false, true, false}, {false, false, true, true}, {false, true, false, false}};
    for (const SheetSetRow& row : sheetSetRows)
    {
        KvKernelTest::setSheetSet(true, row.inCharge, row.sheetSetStamp);
        EXPECT_EQ(paint(row.settingsStamp, L"PNG").first, row.painted) << row.inCharge << row.sheetSetStamp;
    }
    KvKernelTest::setSheetSet(false, false, false);
    // A null painter must be accepted, even with a job set.
    device.PrintPrintStamp(nullptr);
    device.SetExportSettings(nullptr);
    SetPlotConfigManager(nullptr);
}

TEST_F(PrintStampTest, LongTextWrapsWithinTheAreaUnlessSingleLine)
{
    CKvPlPlotConfigManagerImp manager;
    manager.init();
    SetPlotConfigManager(&manager);
    manager.setCurrentConfig(L"PNG");
    OdDbPlotSettingsPtr setup = pageSetup();
    CKvExportSettings job(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);
    device.SetExportSettings(&job);
    KvPrintStampSettings settings;
    settings.stampOn = true;
    // The 60 letters have no space between them, so wrapping has to break inside a word. They fill
    // more than the 640 pixels once each is wider than about 10.7.
    settings.userText = CKvString(QString(60, QLatin1Char('W')));
    settings.units = 2;
    settings.heightPx = 20;
    settings.location = 0;
    // The lowest dark row: one line of 20 pixels, or several below each other.
    auto lowestInk = [&](bool singleLine)
    {
        settings.singleLine = singleLine;
        KvKernelTest::setPrintStampSettings(settings);
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        device.PrintPrintStamp(&painter);
        painter.end();
        // Rows are scanned from the top, so the last assignment is the lowest row with ink; -1
        // remains if nothing was painted, which the check for more than 0 catches.
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    lowest = y;
        return lowest;
    };
    const int oneLine = lowestInk(true);
    const int wrapped = lowestInk(false);
    EXPECT_GT(oneLine, 0);
    EXPECT_LT(oneLine, 30);
    EXPECT_GT(wrapped, oneLine + 10); // a second line below the first
    device.SetExportSettings(nullptr);
    SetPlotConfigManager(nullptr);
}

TEST_F(PrintStampTest, MillimetreSettingsAreConvertedWithTheJobResolution)
{
    CKvPlPlotConfigManagerImp manager;
    manager.init();
    SetPlotConfigManager(&manager);
    manager.setCurrentConfig(L"PNG");
    OdDbPlotSettingsPtr setup = pageSetup();
    CKvExportSettings job(OdDbObjectId(), setup.get(), L"out.png", true, nullptr);
    // Millimetres become pixels as value / 25.4 * resolution: 25.4 gives 100 and 5.08 gives 20.
    job.SetDPI(100, 100);
    device.SetExportSettings(&job);
    KvPrintStampSettings settings;
    settings.stampOn = true;
    settings.userText = L"WW";
    settings.location = 0;
    settings.offsetXmm = 25.4; // 100 pixels at 100 dots per inch
    settings.offsetYmm = 25.4;
    settings.heightMm = 5.08; // 20 pixels
    // The same height as the millimetre value gives, so the rows differ in where the text starts
    // and not in its size.
    settings.heightPx = 20;
    struct Row
    {
        int units;
        int minimum; // the smallest x and y of ink at least
        int maximum; // and at most
    };
    // Units 1 and 0 both take the millimetre fields and start near 100. Units 2 takes the pixel
    // fields, whose offsets are not set here, and starts near 0. The 10 pixels of play allow for
    // the blank space around the glyphs.
    const Row rows[] = {{1, 100, 110}, {0, 100, 110}, {2, 0, 10}};
    for (const Row& row : rows)
    {
        settings.units = row.units;
        KvKernelTest::setPrintStampSettings(settings);
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        device.PrintPrintStamp(&painter);
        painter.end();
        // Starting at the image size means that an image without ink gives 640 and 480, which
        // exceed each maximum, so a missing stamp fails the test.
        int left = image.width(), top = image.height();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        SCOPED_TRACE(row.units);
        EXPECT_GE(left, row.minimum);
        EXPECT_LE(left, row.maximum);
        EXPECT_GE(top, row.minimum);
        EXPECT_LE(top, row.maximum);
    }
    device.SetExportSettings(nullptr);
    SetPlotConfigManager(nullptr);
}
