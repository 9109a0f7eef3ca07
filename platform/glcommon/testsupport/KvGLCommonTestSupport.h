#pragma once

#include <vector>

namespace KvGLCommonTest
{
struct Release
{
    unsigned thread = 0; // odGetCurrentThreadId() of the releasing thread
    unsigned char kind = 0;
};

// Every releaseContext call since the last clear, oldest first.
std::vector<Release> releases();
void clearReleases();

// What the GL driver blacklist answers to UseQPainterRenderer (false until set).
void setUseQPainterRenderer(bool on);
} // namespace KvGLCommonTest
