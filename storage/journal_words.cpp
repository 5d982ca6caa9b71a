// The words of kinds, states and modes, as the register stores them and the operator reads them.

#include "storage/journal.h"

#include "core/gs1_core.h"

#include <QDateTime>
#include <QSysInfo>
#include <QTimeZone>

#include <array>
#include <cstdlib>
#include <utility>

namespace zelvor {

namespace {

constexpr std::array<std::pair<PalletKind, std::string_view>, 3> KINDS = {{
    {PalletKind::fresh, "nowa"},
    {PalletKind::reprint, "ponowna"},
    {PalletKind::reissue, "wymuszona"},
}};
constexpr std::array<std::pair<PalletState, std::string_view>, 5> STATES = {{
    {PalletState::reserved, "zarezerwowana"},
    {PalletState::printed, "wydrukowana"},
    {PalletState::uncertain, "niepewna"},
    {PalletState::not_sent, "niewysłana"},
    {PalletState::aborted, "przerwana"},
}};
constexpr std::array<std::pair<JobMode, std::string_view>, 3> MODES = {{
    {JobMode::pdf, "PDF"},
    {JobMode::zebra, "Zebra"},
    {JobMode::zpl_file, "plik ZPL"},
}};

template <typename Enum, std::size_t N>
std::string_view text_of(const std::array<std::pair<Enum, std::string_view>, N>& words, Enum value)
{
    for (const auto& [key, text] : words) {
        if (key == value)
            return text;
    }
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> value_of(const std::array<std::pair<Enum, std::string_view>, N>& words, std::string_view text)
{
    for (const auto& [key, word] : words) {
        if (word == text)
            return key;
    }
    return std::nullopt;
}

std::string two_digits(int value)
{
    // By characters: g++ 12 at -O3 warns falsely inside "literal" + std::string.
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string_view pallet_kind_text(PalletKind kind) { return text_of(KINDS, kind); }
std::string_view pallet_state_text(PalletState state) { return text_of(STATES, state); }
std::string_view job_mode_text(JobMode mode) { return text_of(MODES, mode); }
std::optional<PalletKind> pallet_kind_from_text(std::string_view text) { return value_of(KINDS, text); }
std::optional<PalletState> pallet_state_from_text(std::string_view text) { return value_of(STATES, text); }
std::optional<JobMode> job_mode_from_text(std::string_view text) { return value_of(MODES, text); }

bool state_holds_sscc(PalletState state)
{
    return state != PalletState::not_sent;
}

std::optional<std::int64_t> last_serial_of_prefix(std::string_view prefix_digits)
{
    const std::string digits = digits_only(prefix_digits);
    if (digits.empty() || digits.size() >= 17)
        return std::nullopt;
    std::int64_t last = 0;
    for (std::size_t i = digits.size(); i < 17; ++i)
        last = last * 10 + 9;
    return last;
}

std::string journal_station_name()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? std::string("?") : name.toStdString();
}

std::string iso_time_with_offset(const QDateTime& time)
{
    // Written out by hand: Qt writes "Z" for a zero offset, which reads worse beside "+01:00".
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    const QDateTime shown = time.toOffsetFromUtc(offset);
    return shown.toString("yyyy-MM-ddTHH:mm:ss").toStdString() + (offset < 0 ? "-" : "+") + two_digits(minutes / 60) +
           ":" + two_digits(minutes % 60);
}

}  // namespace zelvor
