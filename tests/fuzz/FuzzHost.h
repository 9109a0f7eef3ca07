#ifndef KV_FUZZ_HOST_H
#define KV_FUZZ_HOST_H

// What every fuzz target shares: a scripted host with a print-configuration folder of its own
// (a fresh temporary folder per process) and the page-setup manager installed.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace KvFuzz
{
// The print-configuration folder, ending with a separator; the first call sets the host up.
const QString& folder();
// Writes the input to the file, replacing it.
void writeFile(const QString& path, const uint8_t* data, size_t size);
QByteArray readFile(const QString& path);
// Forgets the messages and log lines of one input, so that a long run does not grow.
void clearHost();
} // namespace KvFuzz

#endif
