// Merging 100 PDF files through the library (with one bookmark per file) against the qpdf
// program doing the same merge (qpdf --empty --pages ... --, no bookmarks), on the same
// files in the same run. Prints the ratio of the two at the end.

#include "KvExportUtils.h"
#include "PdfTestFiles.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace
{
const int kFiles = 100;

struct MergeFiles
{
    MergeFiles()
    {
        for (int i = 0; i < kFiles; ++i)
        {
            const QString path = dir.filePath(QString("sheet-%1.pdf").arg(i, 3, 10, QChar('0')));
            PdfTestFiles::writePdf(path, 1 + i % 3);
            paths << path;
            inputs.push_back(path.toStdWString());
        }
    }
    QTemporaryDir dir;
    QStringList paths;
    std::vector<std::wstring> inputs;
};

MergeFiles& files()
{
    static MergeFiles f;
    return f;
}

void BM_JoinPDFFiles(benchmark::State& state)
{
    MergeFiles& f = files();
    const std::wstring output = f.dir.filePath("joined.pdf").toStdWString();
    for (auto _ : state)
        if (!KvExportUtils::joinPDFFiles(f.inputs, output))
            state.SkipWithError("joinPDFFiles failed");
}
BENCHMARK(BM_JoinPDFFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QpdfPagesCommand(benchmark::State& state)
{
    MergeFiles& f = files();
    const QStringList arguments =
        QStringList{"--empty", "--pages"} + f.paths + QStringList{"--", f.dir.filePath("qpdf.pdf")};
    for (auto _ : state)
    {
        QProcess qpdf;
        qpdf.start("qpdf", arguments);
        if (!qpdf.waitForFinished(60000) || qpdf.exitCode() != 0)
            state.SkipWithError("qpdf failed");
    }
}
BENCHMARK(BM_QpdfPagesCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the table as usual, then the library's time over qpdf's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double join = m_times["BM_JoinPDFFiles/real_time"],
                     qpdf = m_times["BM_QpdfPagesCommand/real_time"];
        if (join > 0 && qpdf > 0)
            std::printf("joinPDFFiles / qpdf --pages: %.2f\n", join / qpdf);
    }

private:
    std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv)
{
    PdfTestFiles::ensureApplication();
    benchmark::Initialize(&argc, argv);
    files();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
