/*
 * Defines the C allocator, mutex lock and condition wait functions for the whole program and
 * forwards each call to the C library's own version. On the way a call raises the calling thread's
 * counter if that thread is between arm() and disarm(). Flag and counters are thread-local, so
 * both functions have to run on the thread being measured, and the counting itself needs no lock.
 */
#include "AllocationInterposer.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstddef>

extern "C"
{
    // The allocator overrides forward to these glibc entry points rather than through next(),
    // because dlsym() may itself allocate and would then call back into them.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
// Initial-exec TLS of the executable: reading it never allocates, so the counters cannot recurse.
thread_local bool armed = false;
thread_local vx::test::interposer::Counts counts;

// RTLD_NEXT searches behind the object that holds this code, so it finds the library's function
// and not the override, which would otherwise call itself without end.
template <typename Function>
Function next (Function& cache, const char* name) noexcept
{
    if (cache == nullptr)
        cache = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    return cache;
}

int (*realMutexLock) (pthread_mutex_t*) = nullptr;
int (*realCondWait) (pthread_cond_t*, pthread_mutex_t*) = nullptr;
int (*realCondTimedWait) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*) = nullptr;
} // namespace

namespace vx::test::interposer
{
void arm() noexcept
{
    // Every arm() starts from zero, so a caller that measures several stretches has to add up the
    // results itself.
    counts = {};
    armed = true;
}

Counts disarm() noexcept
{
    armed = false;
    return counts;
}
} // namespace vx::test::interposer

extern "C"
{
    void* malloc (size_t size)
    {
        if (armed)
            ++counts.allocations;
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        if (armed)
            ++counts.allocations;
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        if (armed)
            ++counts.allocations;
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        // free (nullptr) releases nothing and is not counted.
        if (armed && p != nullptr)
            ++counts.frees;
        __libc_free (p);
    }

    void* memalign (size_t alignment, size_t size)
    {
        if (armed)
            ++counts.allocations;
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        if (armed)
            ++counts.allocations;
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        if (armed)
            ++counts.allocations;
        // With 8-byte pointers, 4 fails because 4 % 8 is 4, and 24 fails because 24 & 23 is 16, so
        // it is no power of two.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (armed)
            ++counts.mutexLocks;
        return next (realMutexLock, "pthread_mutex_lock") (mutex);
    }

    int pthread_cond_wait (pthread_cond_t* cond, pthread_mutex_t* mutex)
    {
        if (armed)
            ++counts.waits;
        return next (realCondWait, "pthread_cond_wait") (cond, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* time)
    {
        if (armed)
            ++counts.waits;
        return next (realCondTimedWait, "pthread_cond_timedwait") (cond, mutex, time);
    }
}
