#include "render/print/page_raster_memory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvor {

void keep_page_rasters_in_heap()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // 32 MB is glibc's largest mmap threshold: every page raster fits below it.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        // Freed rasters stay with their arena instead of being trimmed away.
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    });
#endif
}

}  // namespace zelvor
