#pragma once
// A link-time seam: called with the path after every file AtomicFile replaced.
// Programs link the empty definition in file_replaced_hook.cpp; a test program
// defines its own (it records the order of writes), and the linker then leaves
// the empty one out. No state is kept, so the libraries carry no global for it.

#include <QString>

namespace zelvor {

void file_replaced(const QString& path);

}  // namespace zelvor
