#include "KvDxfPieces.h"

#include "KvDxfGroupParser.h"
#include "KvDxfReaderTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

namespace KvDxf
{
namespace
{
// Sections smaller than this are read at once: threads do not pay for them.
const std::size_t kMinSectionBytes = std::size_t(2) << 20;
std::atomic<std::size_t> g_pieceBytes{0}; // tests: pieces of about this size, whatever the section's
// The bytes searched at once for a section's end (tests: the pieces' size).
const std::size_t kSearchPart = std::size_t(1) << 20;

// The line at p without its line end (a carriage return before it too); null past end.
const char* lineAfter(const char* p, const char* end, std::string_view& line)
{
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!nl)
        return nullptr;
    const char* e = nl;
    if (e > p && e[-1] == '\r')
        --e;
    line = std::string_view(p, static_cast<std::size_t>(e - p));
    return nl + 1;
}

// The first place at or after p (a line start) where a piece may start; null when none.
const char* nextStart(const char* p, const char* end)
{
    while (p && p < end)
    {
        std::string_view code, name;
        const char* afterCode = lineAfter(p, end, code);
        if (!afterCode)
            return nullptr;
        std::size_t blanks = 0;
        while (blanks < code.size() && code[blanks] == ' ')
            ++blanks;
        // The piece's first two lines are short (Piece: the reading before looks at them).
        if (code.size() == blanks + 1 && code[blanks] == '0' && lineAfter(afterCode, end, name) &&
            name.size() <= 16 && startsPiece(name))
            return p;
        p = afterCode;
    }
    return nullptr;
}

// The first place of text in [from, end), null when there is none. Past the first four
// parts, where a section mostly ends, the bytes are searched in parts side by side.
const char* firstOf(const char* from, const char* end, std::string_view text, std::size_t part)
{
    const std::size_t size = static_cast<std::size_t>(end - from);
    const std::size_t first = std::min(size, 4 * part);
    if (const void* at = ::memmem(from, first, text.data(), text.size()))
        return static_cast<const char*>(at);
    if (first == size || size - first < text.size())
        return nullptr;
    // Each part is searched on past its end by the text's length less one: a text across
    // two parts is found in the first.
    const char* const rest = from + first - (text.size() - 1);
    const std::size_t parts = (static_cast<std::size_t>(end - rest) + part - 1) / part;
    std::vector<const char*> found(parts, nullptr);
    std::atomic<std::size_t> firstFound{parts};
    runSideBySide(parts,
                  [&](std::size_t i)
                  {
                      if (i > firstFound.load(std::memory_order_relaxed))
                          return; // a part before has it
                      const char* const b = rest + i * part;
                      const char* const e = std::min(end, b + part + text.size() - 1);
                      found[i] = static_cast<const char*>(
                          ::memmem(b, static_cast<std::size_t>(e - b), text.data(), text.size()));
                      if (!found[i])
                          return;
                      std::size_t before = firstFound.load(std::memory_order_relaxed);
                      while (i < before && !firstFound.compare_exchange_weak(before, i))
                      {
                      }
                  });
    const std::size_t at = firstFound.load();
    return at < parts ? found[at] : nullptr;
}
} // namespace

std::size_t threadsFor(std::size_t count)
{
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({count, cores, kMaxThreads}));
}

std::vector<const char*> pieceStarts(const char* from, const char* end)
{
    std::vector<const char*> starts{from};
    // The pieces are cut before the first line that reads ENDSEC: the section's end, unless
    // a value reads so (the last piece reads on to the section's real end then).
    const std::size_t forced = g_pieceBytes.load(std::memory_order_relaxed);
    if (const char* endsec = firstOf(from, end, "\nENDSEC", forced ? forced : kSearchPart))
        end = endsec;
    const std::size_t size = static_cast<std::size_t>(end - from);
    if (forced == 0 && size < kMinSectionBytes)
        return starts;
    std::size_t count = forced ? size / forced + 1 : threadsFor(kMaxThreads * kPiecesPerThread) * kPiecesPerThread;
    if (count < 2)
        return starts;
    const std::size_t step = size / count;
    for (std::size_t i = 1; i < count; ++i)
    {
        const char* at = from + i * step;
        if (at <= starts.back())
            continue;
        // From the next line start on.
        const char* nl = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* start = nl ? nextStart(nl + 1, end) : nullptr;
        if (!start)
            break;
        if (start > starts.back())
            starts.push_back(start);
    }
    return starts;
}

void runSideBySide(std::size_t count, const std::function<void(std::size_t)>& work, std::size_t maxThreads)
{
    // Each thread takes the next piece to do.
    const std::size_t threadCount = std::max<std::size_t>(1, std::min(threadsFor(count), maxThreads));
    std::atomic<std::size_t> next{0};
    auto run = [&]
    {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (std::size_t i = 1; i < threadCount; ++i)
    {
        // A thread the system does not give leaves its share to the others.
        try
        {
            threads.emplace_back(run);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    run();
    for (std::thread& t : threads)
        t.join();
}
} // namespace KvDxf

namespace KvDxfTest
{
void setPieceSize(std::size_t bytes)
{
    KvDxf::g_pieceBytes = bytes;
}
} // namespace KvDxfTest
