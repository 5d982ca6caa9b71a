#pragma once

namespace zelvor {

// Label rasters are 10 to 15 MB each and every page makes several; glibc would
// hand each one back to the kernel and fault it in again, zero-filled, for the
// next page, which costs more than painting it. Keeping them in the heap lets
// the workers reuse the same memory page after page. Safe to call repeatedly.
void keep_page_rasters_in_heap();

}  // namespace zelvor
