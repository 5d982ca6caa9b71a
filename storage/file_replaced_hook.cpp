// Alone in its file, so a test program's own definition takes its place.
#include "storage/file_replaced_hook.h"

namespace zelvor {

void file_replaced(const QString&) {}

}  // namespace zelvor
