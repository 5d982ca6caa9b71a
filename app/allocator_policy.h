#pragma once
// The heap policy is the program's choice, made once in main(): libraries never
// change it, so a long-lived window is not made to keep freed memory it no longer needs.

// Any C library header defines __GLIBC__ on glibc; without one the test below sees nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvor {

// For the programs that write PDFs (the window, the command-line program, the
// benchmark). A page worker makes rasters of one to a few megabytes for every
// page; glibc would hand each one back to the kernel and fault it in again,
// zero-filled, for the next page, which costs more than painting it. Keeping
// them in the heap lets the workers reuse the same memory page after page, at
// the price of up to 512 MB of freed heap kept for the process's life. Two
// arenas serve all threads, so that the workers reuse each other's freed
// rasters instead of each keeping its own high-water mark.
// A no-op on other C libraries.
inline void keep_page_rasters_in_heap()
{
#if defined(__GLIBC__)
    // 32 MB is glibc's largest mmap threshold: every page raster fits below it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Freed rasters stay with their arena instead of being trimmed away.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

// Hands the heap's freed pages back to the kernel: what loading the logo, an
// earlier run or a preview left behind would otherwise sit under the next PDF
// run's peak, since the policy above keeps freed memory. A no-op elsewhere.
inline void release_freed_heap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace zelvor
