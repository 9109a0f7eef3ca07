#include "KvDxfFileBuffer.h"

#include "KvDxfReaderTestSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace KvDxf
{
namespace
{
const std::size_t kDefaultReleaseStep = std::size_t(8) << 20;
std::atomic<std::size_t> g_releaseStep{kDefaultReleaseStep};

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
