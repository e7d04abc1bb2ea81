// Counts the calling thread's heap allocations through the global operator
// new family, which AllocCounter.cpp replaces for the whole program. Memory
// taken with malloc, calloc or realloc (C code, C libraries) is not counted.
// Plug-ins loaded at run time use the replacement too: the linker exports it
// from the executable because libstdc++ defines the same symbols.
#pragma once

#include <cstdint>

namespace xpsim {

// Allocations on this thread since it started (every successful operator
// new or new[], any overload); never decreases.
std::uint64_t ThreadAllocationCount();

}  // namespace xpsim
