#pragma once

#include <cstdlib>

// A broken property is a finding: stop where the fuzzer sees it.
inline void check(bool ok)
{
    if (!ok)
        std::abort();
}
