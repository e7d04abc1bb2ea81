#include "model/AllocCounter.h"
#include "model/Bench.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace xpsim {
namespace {

struct alignas(64) Wide {
    char bytes[64];
};

// Allocations made by f on this thread.
template <typename F>
std::uint64_t Count(F f) {
    const std::uint64_t before = ThreadAllocationCount();
    f();
    return ThreadAllocationCount() - before;
}

// Keeps the optimiser from pairing a new with its delete and dropping both.
void* volatile gSink = nullptr;
template <typename T>
T* Keep(T* p) {
    gSink = p;
    return p;
}
// Too large for any allocator, and unknown to the compiler.
volatile std::size_t gHuge = static_cast<std::size_t>(-1) / 4;

TEST(AllocCounterTest, CountsEveryOperatorNewForm) {
    EXPECT_EQ(Count([] { delete Keep(new int(1)); }), 1u);
    EXPECT_EQ(Count([] { delete[] Keep(new int[8]); }), 1u);
    EXPECT_EQ(Count([] { delete Keep(new (std::nothrow) int(1)); }), 1u);
    EXPECT_EQ(Count([] { delete[] Keep(new (std::nothrow) int[3]); }), 1u);
    EXPECT_EQ(Count([] {
                  auto* w = Keep(new Wide);
                  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
                  delete w;
              }),
              1u);
    EXPECT_EQ(Count([] { delete[] Keep(new Wide[2]); }), 1u);
    EXPECT_EQ(Count([] { delete Keep(new (std::nothrow) Wide); }), 1u);
    EXPECT_EQ(Count([] { ::operator delete(Keep(::operator new(0))); }), 1u);
    EXPECT_EQ(Count([] { std::free(Keep(std::malloc(16))); }), 0u);  // C allocations are not counted
}

TEST(AllocCounterTest, FailedNothrowAllocationIsNullAndUncounted) {
    EXPECT_EQ(Count([] { EXPECT_EQ(Keep(new (std::nothrow) char[gHuge]), nullptr); }), 0u);
    EXPECT_EQ(Count([] { EXPECT_THROW(Keep(::operator new(gHuge)), std::bad_alloc); }), 0u);
}

TEST(AllocCounterTest, OtherThreadsCountForThemselves) {
    const std::uint64_t mine = Count([] {
        std::thread worker([] {
            for (int i = 0; i < 100; ++i) delete Keep(new int(i));
        });
        worker.join();
    });
    EXPECT_LT(mine, 100u);  // only what starting the thread took here
}

// A plug-in is a shared object loaded at run time; its operator new must
// bind to the host's replacement.
TEST(AllocCounterTest, CountsAllocationsOfALoadedModuleThroughTheBench) {
    void* module = dlopen(XPSIM_ALLOC_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto probe = reinterpret_cast<int (*)(int)>(dlsym(module, "ProbeAllocate"));
    ASSERT_NE(probe, nullptr);

    BenchStats stats(&ThreadAllocationCount);
    const int plugin = stats.addPlugin("probe");
    for (int frame = 0; frame < 6; ++frame) {
        {
            BenchScope scope(stats, plugin);
            EXPECT_EQ(probe(frame), frame * (frame - 1) / 2);  // allocates `frame` times
        }
        stats.endFrame();
    }
    EXPECT_EQ(stats.summaries().at(0).allocationsLastHalf, 3u + 4u + 5u);
    dlclose(module);
}

}  // namespace
}  // namespace xpsim
