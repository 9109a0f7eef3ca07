#ifndef KV_CUPS_TEST_SERVER_H
#define KV_CUPS_TEST_SERVER_H

// The private CUPS daemon of the tests (tests/cups/cups-test-server.sh, started by a CTest
// fixture). CTest hands its folder over in KV_CUPS_TEST_DIR; before anything talks to CUPS the
// program points libcups at that daemon's socket and keeps the user's saved options in that
// folder, so no test reads or writes the machine's CUPS. Without the folder CUPS is pointed at
// a socket that does not exist. Widgets are shown offscreen.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>

namespace KvCupsTestServer
{
inline QByteArray folder()
{
    return qgetenv("KV_CUPS_TEST_DIR");
}

inline bool pointCupsAtTheTestServer()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QByteArray dir = folder();
    if (dir.isEmpty())
        dir = "/nonexistent/kv-cups-test";
    setenv("CUPS_SERVER", (dir + "/cups.sock").constData(), 1);
    setenv("CUPS_SERVERROOT", (dir + "/etc").constData(), 1);
    setenv("HOME", (dir + "/home").constData(), 1);
    return true;
}

// Set when the program is loaded, before main and before any CUPS call.
inline const bool kPointed = pointCupsAtTheTestServer();

// Empty when the daemon runs with its queues, else why not.
inline QString unavailableReason()
{
    const QByteArray dir = folder();
    if (dir.isEmpty())
        return QStringLiteral(
            "no private CUPS daemon: KV_CUPS_TEST_DIR is not set (run the tests through ctest)");
    QFile status(QString::fromLocal8Bit(dir) + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("no private CUPS daemon: its status file cannot be read");
    const QString text = QString::fromUtf8(status.readAll()).trimmed();
    return text == QLatin1String("ok") ? QString()
                                       : QStringLiteral("the private CUPS daemon did not start: ") + text;
}

// The queues the daemon serves (cups-test-server.sh).
inline const char* pdfQueue()
{
    return "kvtest-pdf";
}
inline const char* pdfQueueDescription()
{
    return "KV Test PDF Printer";
}
inline const char* pdfQueueLocation()
{
    return "Test Lab, Room 14";
}
inline const char* fixtureQueue()
{
    return "kvtest-fixture";
}
// Where cups-pdf writes the PDF files of the daemon's jobs.
inline QString pdfOutputFolder()
{
    return QString::fromLocal8Bit(folder()) + QStringLiteral("/pdf");
}
} // namespace KvCupsTestServer

#define KV_REQUIRE_CUPS_TEST_SERVER()                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        const QString reason = KvCupsTestServer::unavailableReason();                                        \
        if (!reason.isEmpty())                                                                               \
            GTEST_SKIP() << reason.toStdString();                                                            \
    } while (false)

#endif
