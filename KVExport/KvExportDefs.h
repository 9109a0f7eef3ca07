#ifndef KV_EXPORT_DEFS_H
#define KV_EXPORT_DEFS_H

// Symbols of libKVExport that the host program calls.
#if defined(_WIN32)
#define KVEXPORT_API __declspec(dllexport)
#else
#define KVEXPORT_API __attribute__((visibility("default")))
#endif

#endif
