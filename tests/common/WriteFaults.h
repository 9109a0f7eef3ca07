#ifndef KV_TESTS_WRITE_FAULTS_H
#define KV_TESTS_WRITE_FAULTS_H

// Faults a writer must survive, set up in a child process (a gtest death test) so that the
// limits and lost rights do not reach the rest of the test program:
// - a file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write fails as on a full
//   disk instead of killing the process);
// - a folder without write permission, made effective also for root by dropping the
//   capabilities that override file permissions.

#include <QFile>
#include <QFileDevice>
#include <QString>

#include <csignal>
#include <functional>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace KvWriteFaults
{
// The file-size limit of the fault: a test's output must be larger.
const long long kFileSizeLimit = 256;

enum class Fault
{
    FileSizeLimit,
    ReadOnlyFolder
};

inline const char* name(Fault fault)
{
    return fault == Fault::FileSizeLimit ? "file-size limit" : "read-only folder";
}

// Drops the capabilities that let root write where the permissions say no.
inline void dropPermissionOverrides()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header, data);
}

// Sets up the fault in the calling (child) process; the folder is the one that holds the
// output. Call it only in a death test's child.
inline void inject(Fault fault, const QString& folder)
{
    if (fault == Fault::FileSizeLimit)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(kFileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    else
    {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        dropPermissionOverrides();
    }
}

// Gives the folder its owner's rights back after a read-only run (in the parent).
inline void restoreFolder(const QString& folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The child's body: injects the fault, runs the write and exits 0 when it answered failure,
// 1 when it claimed success.
[[noreturn]] inline void expectFailureUnder(Fault fault, const QString& folder, const std::function<bool()>& write)
{
    inject(fault, folder);
    const bool written = write();
    _exit(written ? 1 : 0);
}
} // namespace KvWriteFaults

#endif
