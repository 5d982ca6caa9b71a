#include "render/ordered_work.h"

#include <algorithm>
#include <exception>
#include <new>

namespace zelvor {

int ordered_worker_count(int requested, int items)
{
    const int wanted = requested > 0 ? requested : QThread::idealThreadCount();
    return std::clamp(wanted, 1, std::max(1, items));
}

std::string current_failure_reason()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "zabrakło pamięci operacyjnej";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "nieznany błąd";
    }
}

}  // namespace zelvor
