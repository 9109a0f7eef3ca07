/*
 * Collects process-wide helpers. The log, the plot context flag and the ATF mode are kept in the
 * shared host state and used under its mutex, while the user name and the macOS version are asked
 * from the system on each call.
 */
#include "KvUtils.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "KvStandInHost.h"
#include "KvTestUtils.h"

#include <QOperatingSystemVersion>

void CKvUtils::KvLogger(const CKvString& function, const CKvString& phase, const CKvString& text)
{
    KvStandIn::HostState& host = KvStandIn::hostState();
    std::lock_guard<std::mutex> lock(host.mutex);
    host.log.push_back({function, phase, text});
    // It is enough that the variable exists, even with an empty value. The mutex is still held, so
    // lines from several threads do not mix.
    if (std::getenv("KV_LOG"))
        std::cerr << function << " | " << phase << " | " << text << std::endl;
}

// A flag and not a counter: one unsetPlotContext ends the context however often it was set.
void CKvUtils::setPlotContext()
{
    std::lock_guard<std::mutex> lock(KvStandIn::hostState().mutex);
    KvStandIn::hostState().plotContext = true;
}

void CKvUtils::unsetPlotContext()
{
    std::lock_guard<std::mutex> lock(KvStandIn::hostState().mutex);
    KvStandIn::hostState().plotContext = false;
}

bool CKvUtils::isPlotContext()
{
    std::lock_guard<std::mutex> lock(KvStandIn::hostState().mutex);
    return KvStandIn::hostState().plotContext;
}

// Tries the environment first and skips empty values, then asks the password database for the
// effective user. If that fails too, the result is empty.
CKvString CKvUtilsBase::getUserName()
{
    for (const char* variable : {"USER", "LOGNAME"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return CKvString(QString::fromLocal8Bit(value));
    }
    // sysconf gives -1 when the system names no limit, and the fixed size is used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is no error to getpwuid_r: it returns 0 and leaves found null, so both are
    // tested.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return CKvString();
    return CKvString(QString::fromLocal8Bit(found->pw_name));
}

bool CKvTestUtils::IsATFMode()
{
    std::lock_guard<std::mutex> lock(KvStandIn::hostState().mutex);
    return KvStandIn::hostState().atfMode;
}

bool CKvUtilsMacNative::IsBigSurOrHigherVersion()
{
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    return current.type() == QOperatingSystemVersion::MacOS &&
           current >= QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 11);
}
