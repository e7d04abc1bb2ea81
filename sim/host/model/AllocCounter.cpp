// Replaces every global allocation and deallocation function of the standard
// library (plain, array, nothrow, aligned; sized deletes) so that each
// allocation is counted. Allocation goes to malloc / aligned_alloc and every
// delete to free, so memory from one form may be freed by any other as the
// language requires of the pairs. Windows has no aligned_alloc: there the aligned
// forms use _aligned_malloc and _aligned_free, which pair with each other only.
#include "model/AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Trivially initialised, so reading it from operator new needs no guard,
// even during static initialisation.
thread_local std::uint64_t tAllocations = 0;

void* Allocate(std::size_t size) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    std::size_t align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*)) align = sizeof(void*);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size == 0 ? 1 : size + align - 1) / align * align;
    if (rounded < size) return nullptr;  // overflow
#ifdef _WIN32
    return _aligned_malloc(rounded, align);
#else
    return std::aligned_alloc(align, rounded);
#endif
}

// The throwing forms retry through the new-handler as the standard requires.
template <typename Try>
void* AllocateOrThrow(Try attempt) {
    for (;;) {
        if (void* p = attempt()) {
            ++tAllocations;
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

template <typename Try>
void* AllocateOrNull(Try attempt) noexcept {
    try {
        return AllocateOrThrow(attempt);
    } catch (...) {
        return nullptr;
    }
}

void FreeAligned(void* p) noexcept {
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}  // namespace

namespace xpsim {
std::uint64_t ThreadAllocationCount() { return tAllocations; }
}  // namespace xpsim

void* operator new(std::size_t size) {
    return AllocateOrThrow([=] { return Allocate(size); });
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow([=] { return Allocate(size); });
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull([=] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull([=] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow([=] { return AllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow([=] { return AllocateAligned(size, alignment); });
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull([=] { return AllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull([=] { return AllocateAligned(size, alignment); });
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(p); }
