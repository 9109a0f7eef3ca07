// Qt keeps the per-thread data of a QThread that is started again right after its previous run
// ended (pause and resume in quick succession) past the thread object's end; the allocation is
// Qt's own, made inside QThread's constructor, not one of the pool's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QThread::QThread\n";
}
