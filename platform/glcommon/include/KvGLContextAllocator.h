#pragma once

// Hands out the GL contexts that print and preview rendering draw with, one per thread.
class CKvGLContextAllocator
{
public:
    static CKvGLContextAllocator& globalAllocator();

    // Gives back the calling thread's GL context of the given kind (0: the thread's drawing
    // context); nothing happens when the thread has none.
    void releaseContext(unsigned char kind);

private:
    CKvGLContextAllocator() = default;
};
