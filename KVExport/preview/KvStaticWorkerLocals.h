#ifndef KV_STATIC_WORKER_LOCALS_H
#define KV_STATIC_WORKER_LOCALS_H

#include <QThreadStorage>

// Access to one T per thread: a task that derives from it finds the calling thread's T in
// threadLocals (made on the thread's first use, deleted when the thread ends).
template <class T> class TKvStaticWorkerLocals
{
public:
    TKvStaticWorkerLocals() = default;

    static QThreadStorage<T*> threadLocals;
};

template <class T> QThreadStorage<T*> TKvStaticWorkerLocals<T>::threadLocals;

#endif
