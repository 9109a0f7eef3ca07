// The "config.map" reader: any input reads or is refused, reading writes nothing, and an index
// that does not read is left as it is.

#include "FuzzHost.h"

#include "KvFilePlotSettingsList.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Apart from the configuration folder's own index, which the installed manager reads.
    static const QString index = []
    {
        const QString sub = KvFuzz::folder() + QStringLiteral("index/");
        QDir().mkpath(sub);
        return sub + QStringLiteral("config.map");
    }();
    KvFuzz::writeFile(index, data, size);
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    {
        CKvFilePlotSettingsList list{CKvString(index)};
        if (list.isModified())
            std::abort(); // reading marks nothing
    }
    if (KvFuzz::readFile(index) != input)
        std::abort(); // an unchanged list writes nothing back
    KvFuzz::clearHost();
    return 0;
}
