#pragma once
// Why a file operation failed, in Polish: the operator never sees the system's
// English texts ("No space left on device").

#include "platform/system_errors.h"

#include <QFileDevice>

#include <string>

namespace zelvor {

// The reason for the last failure of `file`, read from the system's own error
// code where it says more ("brak miejsca na dysku"), else from Qt's error kind.
// Call it right after the failing operation.
std::string file_error_text(const QFileDevice& file);

}  // namespace zelvor
