// Importing 1 000 plotter configurations (".pc3") into a device folder with the import tool's
// engine, against a baseline that only copies the same files there.
#include "KvPrintConfigurationsImport.h"

#include "KvKernelTestSupport.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <zlib.h>

#include <string>

namespace
{
const int kFiles = 1000;

// The result is 52 zero bytes, the plain and the packed length as 32-bit numbers at offsets 52 and
// 56, then the zlib stream from offset 60.
QByteArray pc3File(int index)
{
    // Only the description carries the index, so no two files hold the same text. A text value
    // opens with a quote and ends at the line break, without a closing quote.
    const std::string body =
        "meta{\ncanonical_model_name=\"pdf\nconfig_description=\"Configuration " + std::to_string(index) +
        "\n}\nmedia{\nduplexing_mode=1\nsize{\nname=\"ISO_A4\nmedia_description{\nprintable_bounds_llx=5\n"
        "printable_bounds_lly=5\nprintable_bounds_urx=205\nprintable_bounds_ury=292\nmedia_bounds{\nurx=210\n"
        "ury=297\n}\n}\n}\n}\nio{\n}\nres_color_mem{\nism_max=6\n}\ncustom{\n0{\nname="
        "\"dmDefaultSource\nvalue=\"15\n}\n}\n";
    // compressBound gives the worst case to allocate; compress2 then overwrites size with the real
    // length, which the resize and the second length field below depend on.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    QByteArray packed(static_cast<int>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), Z_DEFAULT_COMPRESSION);
    packed.resize(static_cast<int>(size));
    QByteArray out(52, '\0');
    // Low byte first whatever the host's byte order: a length of 300 (0x12C) is written as 2C 01
    // 00 00.
    for (quint32 length : {static_cast<quint32>(body.size()), static_cast<quint32>(size)})
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    return out + packed;
}

struct Folders
{
    Folders()
    {
        QDir(root.path()).mkpath(QStringLiteral("sources"));
        QDir(root.path()).mkpath(QStringLiteral("devices"));
        for (int i = 0; i < kFiles; ++i)
        {
            // The file object dies with each pass of the loop, which flushes and closes it before
            // any benchmark reads it.
            QFile file(source(i));
            file.open(QIODevice::WriteOnly);
            file.write(pc3File(i));
        }
        KvKernelTest::setFolder(KvKernelTest::Folder::Devices, CKvString(devices()));
    }
    QString sources() const { return root.filePath(QStringLiteral("sources")); }
    QString devices() const { return root.filePath(QStringLiteral("devices")); }
    QString source(int i) const { return QStringLiteral("%1/Plotter %2.pc3").arg(sources()).arg(i); }
    QTemporaryDir root;
};

Folders& folders()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop; the temporary
    // folder goes at exit.
    static Folders made;
    return made;
}

void BM_Import1000Pc3(benchmark::State& state)
{
    Folders& f = folders();
    for (auto _ : state)
    {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        CKvPrintConfigurationsImportCommandLine tool(
            {QStringLiteral("-importprintconfig"), f.sources(), QStringLiteral("-overwriteold")}, &out);
        tool.execute();
        // Success is read from the tool's printed summary, so the number here must change along
        // with kFiles.
        if (!out.data().contains("1000/1000 File(s) successfully imported."))
            state.SkipWithError("not every file was imported");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Import1000Pc3)->Unit(benchmark::kMillisecond);

// Baseline: the same 1 000 files only copied into the device folder.
void BM_Copy1000Files(benchmark::State& state)
{
    Folders& f = folders();
    for (auto _ : state)
    {
        for (int i = 0; i < kFiles; ++i)
        {
            const QString target = QStringLiteral("%1/copy %2.pc3").arg(f.devices()).arg(i);
            // QFile::copy refuses to overwrite, so from the second iteration on the old copy must
            // go first; that removal is timed too.
            QFile::remove(target);
            QFile::copy(f.source(i), target);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Copy1000Files)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // before it; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
