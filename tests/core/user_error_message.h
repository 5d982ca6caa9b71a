#pragma once
// The message of the UserError that a call raises, for word-for-word checks.

#include "core/user_error.h"

#include <string>

namespace zelvor::test {

inline const std::string NO_USER_ERROR = "<no UserError raised>";

template <typename Call>
std::string user_error_message(Call&& call)
{
    try {
        call();
    } catch (const UserError& error) {
        return error.what();
    }
    return NO_USER_ERROR;
}

}  // namespace zelvor::test
