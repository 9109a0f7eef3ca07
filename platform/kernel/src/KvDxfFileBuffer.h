#pragma once

// The bytes of a drawing file held while it is read: memory of its own (not the heap), so
// that what the reader has gone past can be given back to the system while the rest is
// read. A drawing's objects and its text are then not in memory at once.

#include <cstddef>

namespace KvDxf
{
class FileBuffer
{
public:
    // Room for size bytes and one more; data() is null when there is not enough memory.
    explicit FileBuffer(std::size_t size);
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    char* data() const { return m_data; }

    // The reader is past `upTo`: the whole pages before it go back to the system once there
    // are at least the release step's bytes of them. They cannot be read again: a read of
    // them faults at once instead of finding other bytes.
    void readPast(const char* upTo);

    // The same for a part of the bytes read on its own (on a thread of its own): the whole
    // pages from one page past `from` up to `upTo`, `released` bytes of them given back so
    // far (the part's own count, 0 at first). The page at `from` and the one after stay,
    // for the reading before the part to look at the part's first lines.
    void readPast(const char* from, const char* upTo, std::size_t& released);

    // Puts back the bytes of [from, to) from the file (offsets in the file: the buffer holds
    // the file from its start), after parts of them were given back. False when the file
    // cannot be read again.
    bool restore(std::size_t from, std::size_t to, int fd);

    // Gives back the whole buffer before its end (the reading is over).
    void release();

private:
    char* m_data = nullptr;
    std::size_t m_length = 0;   // mapped bytes, whole pages
    std::size_t m_released = 0; // bytes from the start given back
};
} // namespace KvDxf
