#pragma once
// Why a system call failed, in Polish: the operator never sees the system's
// English texts ("No space left on device", "The system cannot find the path").

#include <string>

namespace zelvor {

// The reason for an errno value; "błąd systemu nr N" for one not known here.
std::string system_error_text(int error_number);

#ifdef _WIN32
// The reason for a Windows error code (GetLastError); "błąd systemu nr N" for one not known here.
std::string windows_error_text(unsigned long code);
#endif

// The known reason for the calling thread's last system error (GetLastError on
// Windows, errno elsewhere), or empty. Call it right after the failing call.
std::string last_system_error_reason();

}  // namespace zelvor
