// The system's own error codes become the Polish reasons the operator reads.

#include "platform/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zelvor {
namespace {

TEST(SystemErrors, ErrnoValuesReadInPolish)
{
    EXPECT_EQ(system_error_text(ENOSPC), "brak miejsca na dysku");
    EXPECT_EQ(system_error_text(ENOENT), "plik lub katalog nie istnieje");
    EXPECT_EQ(system_error_text(123456), "błąd systemu nr 123456");
}

#ifdef _WIN32
TEST(SystemErrors, WindowsCodesReadInPolish)
{
    const struct {
        DWORD code;
        const char* text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "plik nie istnieje"},
        {ERROR_PATH_NOT_FOUND, "katalog nie istnieje"},
        {ERROR_ACCESS_DENIED, "brak uprawnień"},
        {ERROR_SHARING_VIOLATION, "plik jest otwarty w innym programie"},
        {ERROR_DISK_FULL, "brak miejsca na dysku"},
        {ERROR_WRITE_PROTECT, "dysk jest tylko do odczytu"},
        {ERROR_FILENAME_EXCED_RANGE, "za długa nazwa pliku"},
        {ERROR_INVALID_NAME, "niepoprawna nazwa pliku"},
        {ERROR_FILE_EXISTS, "plik już istnieje"},
        {99999, "błąd systemu nr 99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(windows_error_text(c.code), c.text);
    }
}

TEST(SystemErrors, TheLastErrorIsTheCallingThreadsWindowsCode)
{
    const HANDLE file = CreateFileW(L"Z:\\no such folder\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(last_system_error_reason(), "katalog nie istnieje");
    SetLastError(99999);
    EXPECT_EQ(last_system_error_reason(), "");
}
#else
TEST(SystemErrors, TheLastErrorIsErrno)
{
    errno = ENOENT;
    EXPECT_EQ(last_system_error_reason(), "plik lub katalog nie istnieje");
    errno = 123456;
    EXPECT_EQ(last_system_error_reason(), "");
}
#endif

}  // namespace
}  // namespace zelvor
