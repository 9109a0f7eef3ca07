// The deflater of page content: chunks come out whole and in their order however the
// workers finish them, and a writer that fails stops it.
#include "KvPdfChunkDeflater.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
std::string inflated(const std::string& data)
{
    std::string out(size_t(1) << 20, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                   uLong(data.size())) != Z_OK)
        return "not a zlib stream";
    out.resize(size);
    return out;
}

// Chunk i: of sizes from none to 600 kB, so that workers finish out of order.
std::string chunk(size_t i)
{
    std::string text = "chunk " + std::to_string(i) + "\n";
    const size_t size = (i * 7919) % 600000;
    while (text.size() < size)
        text += std::to_string(i * text.size()) + " l\n";
    return text;
}
} // namespace

TEST(ChunkDeflaterTest, ChunksAreWrittenWholeAndInTheirOrder)
{
    const size_t count = 120;
    std::vector<std::string> written;
    std::mutex mutex; // only one writer runs at a time; the lock lets the sanitizer check it
    {
        CKvPdfChunkDeflater deflater(
            [&](size_t sequence, const std::string& compressed)
            {
                std::lock_guard<std::mutex> lock(mutex);
                EXPECT_EQ(sequence, written.size());
                written.push_back(inflated(compressed));
                return true;
            },
            4, 3);
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(deflater.Give(chunk(i)));
        EXPECT_TRUE(deflater.Finish());
        EXPECT_EQ(deflater.Given(), count);
    }
    ASSERT_EQ(written.size(), count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(written[i], chunk(i)) << "chunk " << i;
}

TEST(ChunkDeflaterTest, AWriterThatFailsStopsTheDeflater)
{
    size_t calls = 0;
    CKvPdfChunkDeflater deflater(
        [&](size_t sequence, const std::string&)
        {
            ++calls;
            return sequence < 10;
        },
        3, 2);
    bool refused = false;
    for (size_t i = 0; i < 200 && !refused; ++i)
        refused = !deflater.Give(chunk(i));
    EXPECT_FALSE(deflater.Finish());
    EXPECT_EQ(calls, 11u) << "nothing is written after the chunk that failed";
    EXPECT_FALSE(deflater.Give("more"));
}
