#pragma once
// Counts every heap allocation of the test program, so a per-frame path can be held to none.
// Include it from exactly one source file of a test program: it replaces the global new/delete.

#include <atomic>
#include <cstdlib>
#include <new>

// GCC takes the free() in the replaced delete for a mismatch with new; both go through malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
inline std::atomic<std::size_t> gAllocations{0};

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
