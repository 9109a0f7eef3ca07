#include "KvDxfFileBuffer.h"

#include "KvDxfPieces.h"
#include "KvDxfReaderTestSupport.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace KvDxf
{
namespace
{
const std::size_t kDefaultReleaseStep = std::size_t(8) << 20;
std::atomic<std::size_t> g_releaseStep{kDefaultReleaseStep};
const std::size_t kPartsAtOnce = kMaxThreads; // the most parts read side by side

std::size_t pageSize()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}
} // namespace

FileBuffer::FileBuffer(std::size_t size)
{
    const std::size_t page = pageSize();
    if (size > static_cast<std::size_t>(-1) - 2 * page)
        return;
    m_length = (size + 1 + page - 1) / page * page;
    void* at = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
    {
        m_length = 0;
        return;
    }
    m_data = static_cast<char*>(at);
}

FileBuffer::~FileBuffer()
{
    if (m_data)
        ::munmap(m_data, m_length);
}

void FileBuffer::readPast(const char* upTo)
{
    if (!m_data || upTo <= m_data)
        return;
    const std::size_t page = pageSize();
    const std::size_t past = std::min(static_cast<std::size_t>(upTo - m_data), m_length) / page * page;
    if (past <= m_released || past - m_released < g_releaseStep.load(std::memory_order_relaxed))
        return;
    char* const from = m_data + m_released;
    const std::size_t length = past - m_released;
    // Given back first, then closed to reads: a reader that still looked there would fault.
    if (::madvise(from, length, MADV_DONTNEED) == 0)
        ::mprotect(from, length, PROT_NONE);
    m_released = past;
}

void FileBuffer::readPast(const char* from, const char* upTo, std::size_t& released)
{
    if (!m_data || upTo <= from)
        return;
    const std::size_t page = pageSize();
    const std::size_t first = (static_cast<std::size_t>(from - m_data) + page - 1) / page * page + page;
    const std::size_t past = std::min(static_cast<std::size_t>(upTo - m_data), m_length) / page * page;
    const std::size_t done = first + released;
    // The parts are read side by side: each gives back at a part of the step, so that
    // together they hold back no more than one reading would.
    const std::size_t step = std::max(page, g_releaseStep.load(std::memory_order_relaxed) / kPartsAtOnce);
    if (past <= done || past - done < step)
        return;
    if (::madvise(m_data + done, past - done, MADV_DONTNEED) == 0)
        ::mprotect(m_data + done, past - done, PROT_NONE);
    released = past - first;
}

bool FileBuffer::restore(std::size_t from, std::size_t to, int fd)
{
    if (!m_data)
        return false;
    const std::size_t page = pageSize();
    from = std::max(from / page * page, m_released);
    to = std::min((to + page - 1) / page * page, m_length);
    if (from >= to)
        return true;
    if (::mprotect(m_data + from, to - from, PROT_READ | PROT_WRITE) != 0)
        return false;
    std::size_t at = from;
    while (at < to)
    {
        const ssize_t n = ::pread(fd, m_data + at, to - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    // The file's end within the last page: the rest of the page stays as it was mapped
    // (zeros past the end).
    struct stat status;
    return at == to || (::fstat(fd, &status) == 0 && at == static_cast<std::size_t>(status.st_size));
}

void FileBuffer::release()
{
    if (m_data)
        ::munmap(m_data, m_length);
    m_data = nullptr;
    m_length = 0;
    m_released = 0;
}
} // namespace KvDxf

namespace KvDxfTest
{
void setReleaseStep(std::size_t bytes)
{
    KvDxf::g_releaseStep = bytes == 0 ? KvDxf::kDefaultReleaseStep : bytes;
}
} // namespace KvDxfTest
