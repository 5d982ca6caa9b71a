#pragma once
// Why a file operation failed, in Polish: the operator never sees the system's
// English texts ("No space left on device").

#include <QFileDevice>

#include <string>

namespace zelvor {

// The reason for the last failure of `file`, read from the system's error
// number where it says more ("brak miejsca na dysku"), else from Qt's error kind.
// Call it right after the failing operation.
std::string file_error_text(const QFileDevice& file);

// The reason for a system error number (errno); "błąd systemu nr N" for one not known here.
std::string system_error_text(int error_number);

}  // namespace zelvor
