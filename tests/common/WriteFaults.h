#ifndef KV_TESTS_WRITE_FAULTS_H
#define KV_TESTS_WRITE_FAULTS_H

// Faults a writer must survive, set up in a child process (a gtest death test) so that the
// limits and lost rights do not reach the rest of the test program:
// - a file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write fails as on a full
//   disk instead of killing the process);
// - a folder without write permission, made effective also for root by dropping the
//   capabilities that override file permissions.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

// Drops (or takes back) the capabilities that let root write where the permissions say
// no; they stay permitted, so they can be taken back.
inline void setPermissionOverrides(bool effective)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_FOWNER})
    {
        const unsigned bit = 1u << (cap % 32);
        if (effective)
            data[cap / 32].effective |= data[cap / 32].permitted & bit;
        else
            data[cap / 32].effective &= ~bit;
    }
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
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
        setPermissionOverrides(false);
    }
}

// The child's body: injects the fault, runs the write and exits 0 when it answered failure
// and the check of what is on disk holds, 1 when it claimed success, 2 when the check failed.
// Run in the "threadsafe" death-test style (the GUI toolkit's worker threads do not survive
// a bare fork), the child runs the test afresh up to this statement, with folders of its
// own: the outcome can be checked only here, in the child.
// The child's scratch folder (which holds the folder) is removed before it exits.
[[noreturn]] inline void expectFailureUnder(Fault fault, const QString& scratch, const QString& folder,
                                            const std::function<bool()>& write,
                                            const std::function<bool()>& check)
{
    inject(fault, folder);
    const bool written = write();
    const int code = written ? 1 : check() ? 0 : 2;
    setPermissionOverrides(true);
    QDir(scratch).removeRecursively();
    _exit(code);
}
// Runs the writer (which writes the file at the path it is given, with the extension) under
// each fault, in a child: it must answer failure and leave a file that was there byte for
// byte, with no temporary file beside it. Call it in a test with the "threadsafe" death-test
// style.
inline void expectEveryFaultKeepsTheFile(const QString& extension,
                                         const std::function<bool(const QString&)>& write)
{
    static const QByteArray kUsersFile =
        QByteArray("the user's file, which no failed write may touch\n").repeated(4);
    for (Fault fault : {Fault::FileSizeLimit, Fault::ReadOnlyFolder})
    {
        SCOPED_TRACE(extension.toStdString() + " under a " + name(fault));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("kept.") + extension);
        // Without a fault the writer writes more than the limit lets through.
        ASSERT_TRUE(write(path));
        ASSERT_GT(QFileInfo(path).size(), kFileSizeLimit);
        QFile users(path);
        ASSERT_TRUE(users.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(users.write(kUsersFile), kUsersFile.size());
        users.close();

        const auto untouched = [&]
        {
            QFile kept(path);
            return kept.open(QIODevice::ReadOnly) && kept.readAll() == kUsersFile &&
                   QDir(folder).entryList(QDir::Files | QDir::Hidden) ==
                       QStringList{QFileInfo(path).fileName()};
        };
        EXPECT_EXIT(expectFailureUnder(
                        fault, dir.path(), folder, [&] { return write(path); }, untouched),
                    ::testing::ExitedWithCode(0), "");
    }
}
} // namespace KvWriteFaults

#endif
