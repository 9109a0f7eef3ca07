/*
 * Compresses chunks on a pool of threads and hands the results to one writer callback in the order
 * they were given. Give numbers a chunk and queues it; a worker takes it, deflates it without the
 * lock and parks the result by number, and the worker that finds nobody writing passes on the run
 * that is ready. The queue, the counters and the flags are shared under one mutex, with one
 * condition variable waking workers and the other waking callers of Give and Finish. A failed
 * deflate or write, or Abandon, ends those waits with false.
 */
#include "KvPdfChunkDeflater.h"

#include <zlib.h>

#include <algorithm>

namespace
{
// zlib's level 3: the chunks are compressed side by side, but with several sheets drawn at
// once compressing takes the cores the sheets need. Against the default level (6) it takes
// about 0.6 of the time for files some 15 % larger.
const int kLevel = 3;

} // namespace

struct CKvPdfChunkDeflater::Compressor::Stream
{
    z_stream z{};
    bool ready = false;
};

CKvPdfChunkDeflater::Compressor::Compressor() : m_stream(new Stream) {}

CKvPdfChunkDeflater::Compressor::~Compressor()
{
    if (m_stream->ready)
        deflateEnd(&m_stream->z);
}

bool CKvPdfChunkDeflater::Compressor::Deflate(const std::string& in, std::string& out)
{
    z_stream& z = m_stream->z;
    if (!m_stream->ready)
    {
        if (deflateInit(&z, kLevel) != Z_OK)
            return false;
        m_stream->ready = true;
    }
    else if (deflateReset(&z) != Z_OK)
        return false;
    // deflateBound is zlib's worst case for this input, so a single call with Z_FINISH has room to
    // end the stream; a result other than Z_STREAM_END is a failure.
    out.resize(deflateBound(&z, uLong(in.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    return result == Z_STREAM_END;
}

bool CKvPdfChunkDeflater::Deflate(const std::string& in, std::string& out)
{
    Compressor compressor;
    return compressor.Deflate(in, out);
}

unsigned CKvPdfChunkDeflater::DefaultThreads()
{
    // hardware_concurrency may answer 0, which gives one worker; 3 cores give two, and from 5
    // cores up it stays at four.
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max(1u, std::min(4u, cores > 1 ? cores - 1 : 1u));
}

CKvPdfChunkDeflater::CKvPdfChunkDeflater(Writer writer, unsigned threads, unsigned inFlight)
    : m_writer(std::move(writer)), m_inFlightMax(std::max(1u, inFlight))
{
    threads = std::max(1u, threads);
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this]() { work(); });
}

CKvPdfChunkDeflater::~CKvPdfChunkDeflater()
{
    Abandon();
}

void CKvPdfChunkDeflater::Abandon()
{
    {
        // The flag changes under the mutex, so a thread between testing its condition and falling
        // asleep cannot miss the notification below.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_haveJob.notify_all();
    m_progress.notify_all();
    // The join also waits for a writer call in progress, which runs outside the lock. Abandon must
    // therefore not be called from the writer: the thread would join itself.
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done.clear();
}

bool CKvPdfChunkDeflater::Give(std::string chunk)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The difference counts chunks that are queued, being compressed or waiting for their turn.
    // With a limit of 4, 6 given and 2 written, the caller sleeps until chunk 2 is written.
    m_progress.wait(lock, [&]() { return m_failed || m_stop || m_given - m_written < m_inFlightMax; });
    if (m_failed || m_stop)
        return false;
    m_jobs.push_back(Job{m_given++, std::move(chunk)});
    lock.unlock();
    m_haveJob.notify_one();
    return true;
}

bool CKvPdfChunkDeflater::Finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&]() { return m_failed || m_stop || m_written == m_given; });
    return !m_failed && !m_stop;
}

void CKvPdfChunkDeflater::work()
{
    std::string compressed;
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_haveJob.wait(lock, [&]() { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        const bool ok = Deflate(job.data, compressed);
        // Frees the input before waiting for the lock, so that a worker does not hold both forms
        // of its chunk there.
        job.data = std::string();
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!ok)
            m_failed = true;
        if (m_failed || m_stop)
        {
            m_progress.notify_all();
            continue;
        }
        m_done.emplace(job.sequence, std::move(compressed));
        compressed = std::string();
        // One worker writes whatever is next in order; the others go back to compressing.
        if (m_writing)
            continue;
        m_writing = true;
        // If chunk 1 is ready before chunk 0, it stays in m_done; the worker that brings 0 then
        // writes both. The search is repeated under the lock before m_writing is cleared, so a
        // chunk parked during a write is not left behind.
        for (auto next = m_done.find(m_written); next != m_done.end() && !m_failed && !m_stop;
             next = m_done.find(m_written))
        {
            std::string data = std::move(next->second);
            m_done.erase(next);
            const size_t sequence = m_written;
            // Other workers can park their results while this one writes; m_writing keeps them
            // from writing out of turn.
            lock.unlock();
            const bool written = m_writer(sequence, data);
            lock.lock();
            if (!written)
                m_failed = true;
            else
                ++m_written;
            m_progress.notify_all();
        }
        m_writing = false;
    }
}
