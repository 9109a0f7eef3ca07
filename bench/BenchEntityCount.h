// The number of entities of a benchmark drawing: KV_BENCH_ENTITIES when it is a positive
// number, else the benchmark's own default.
#ifndef BENCH_ENTITY_COUNT_H
#define BENCH_ENTITY_COUNT_H

#include <cstdlib>

namespace KvBench
{
inline int entityCount(int fallback)
{
    const char* value = std::getenv("KV_BENCH_ENTITIES");
    const int n = value ? std::atoi(value) : 0;
    return n > 0 ? n : fallback;
}
} // namespace KvBench

#endif
