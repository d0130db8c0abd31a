// A step allocates nothing, however many cells fight: the battle sites are
// marks in the world, so a full heap cannot stop a generation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "field_fixture.hpp"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define MORV_COUNTS_ALLOCATIONS 1

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Every allocation of the test program is counted on its way to malloc.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align)) {
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
#endif

namespace morv::simulation::testing {
namespace {

class StepAllocation : public FieldTest {};

TEST_F(StepAllocation, NoneEvenWhenEveryCellFights) {
#ifndef MORV_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "the sanitizers keep their own allocator";
#else
    useRules({0, 3, 3, 3, 5, 0, 3, 3, 3, 5});
    for (int x = 0; x <= FieldMax; ++x) {
        for (int y = 0; y <= FieldMax; ++y) {
            currentPicture(x, y) = (x + y) % 2 == 0 ? Good : Bad;
        }
    }
    // Units over-crowded enough to rebel too, in a corner of their own.
    place(currentPicture, 40, 40, {"111", "111", "111"});
    nextPicture = currentPicture;
    const long before = allocations.load();
    for (int g = 0; g < 5; ++g) {
        runGeneration(world);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    // The count is live: the same steps on a new world allocate the world.
    auto another = std::make_unique<World>(world);
    EXPECT_GT(allocations.load() - before, 0);
    runGeneration(*another);
#endif
}

}  // namespace
}  // namespace morv::simulation::testing
