#pragma once
// How a program ends once its own objects are gone.

namespace zelvor {

// Returns `status` for main to return. On Windows it ends the process right
// here instead, with its output flushed: under Wine a process that ran PDF jobs
// can hang for good in libstdc++'s DLL detach after main has returned, and
// nothing is left to do there (the stores are written as they change).
int end_process(int status);

}  // namespace zelvor
