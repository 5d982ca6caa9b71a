#include "platform/console_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#endif

namespace zelvor {

#ifdef _WIN32

namespace {

HANDLE console_handle(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

std::wstring utf16(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

}  // namespace

void prepare_console_output()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void attach_parent_console()
{
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // A failure leaves the stream writing nowhere, as it did before.
    [[maybe_unused]] const std::FILE* reopened_out = std::freopen("CONOUT$", "w", stdout);
    [[maybe_unused]] const std::FILE* reopened_err = std::freopen("CONOUT$", "w", stderr);
}

void write_console(std::FILE* stream, std::string_view utf8)
{
    if (HANDLE console = console_handle(stream)) {
        std::fflush(stream);
        const std::wstring wide = utf16(utf8);
        const wchar_t* data = wide.data();
        std::size_t left = wide.size();
        while (left > 0) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(left, 16384));
            if (!WriteConsoleW(console, data, chunk, &written, nullptr) || written == 0)
                break;
            data += written;
            left -= written;
        }
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

#else

void prepare_console_output() {}

void attach_parent_console() {}

void write_console(std::FILE* stream, std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

#endif

}  // namespace zelvor
