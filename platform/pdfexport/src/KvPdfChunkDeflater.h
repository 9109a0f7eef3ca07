#ifndef KV_PDF_CHUNK_DEFLATER_H
#define KV_PDF_CHUNK_DEFLATER_H

// Deflates chunks of page content on worker threads while the pages are painted, and
// hands each compressed chunk, in the order the chunks were given, to a writer on the
// thread that compressed it (one writer at a time). At most a few chunks are in flight:
// giving a chunk waits while the workers are that far behind, so that memory stays flat
// however large the pages are.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CKvPdfChunkDeflater
{
public:
    // Takes the compressed chunk of the sequence number; false when it could not be
    // written, which fails the deflater (later chunks are dropped).
    using Writer = std::function<bool(size_t sequence, const std::string& compressed)>;

    // `threads` workers (at least one), `inFlight` chunks at most given but not yet written.
    CKvPdfChunkDeflater(Writer writer, unsigned threads, unsigned inFlight);
    // Stops the workers; chunks not yet written are dropped.
    ~CKvPdfChunkDeflater();
    CKvPdfChunkDeflater(const CKvPdfChunkDeflater&) = delete;
    CKvPdfChunkDeflater& operator=(const CKvPdfChunkDeflater&) = delete;

    // Gives the next chunk (its sequence number is the count of chunks given before it).
    // Waits while too many chunks are in flight. False once the deflater has failed.
    bool Give(std::string chunk);
    // Waits until every chunk given is written; false when one could not be.
    bool Finish();
    // Drops what is not written yet and stops the workers.
    void Abandon();

    size_t Given() const { return m_given; }
    // The workers a deflater of this machine takes.
    static unsigned DefaultThreads();
    // Deflates `in` into `out` (a zlib stream, as a PDF's FlateDecode takes it), on the
    // caller's thread; false when zlib fails.
    static bool Deflate(const std::string& in, std::string& out);

    // A zlib stream kept for many small deflates, one after the other on one thread.
    class Compressor
    {
    public:
        Compressor();
        ~Compressor();
        Compressor(const Compressor&) = delete;
        Compressor& operator=(const Compressor&) = delete;
        // As Deflate.
        bool Deflate(const std::string& in, std::string& out);

    private:
        struct Stream;
        std::unique_ptr<Stream> m_stream;
    };

private:
    struct Job
    {
        size_t sequence;
        std::string data;
    };
    void work();

    Writer m_writer;
    const unsigned m_inFlightMax;
    std::mutex m_mutex;
    std::condition_variable m_haveJob;  // workers wait for work
    std::condition_variable m_progress; // the giver waits for room or the end
    std::deque<Job> m_jobs;
    std::map<size_t, std::string> m_done; // compressed, waiting for the ones before
    size_t m_given = 0;
    size_t m_written = 0;
    bool m_writing = false; // a worker is writing
    bool m_failed = false;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

#endif
