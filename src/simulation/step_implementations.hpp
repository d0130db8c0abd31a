#pragma once
// The step, the commit and the mobilisation as compiled for each instruction
// set, for the tests and the bench that hold them against each other. The
// world's own functions use the first of them.
#include <span>

namespace morv::simulation {

struct World;

struct StepImplementation {
    const char* instructionSet;  // "AVX3" (AVX-512), "AVX2", "SSE4", ...
    void (*computeGeneration)(World&);
    int (*commitGeneration)(World&);
    void (*mobiliseAroundBattleSites)(World&);
};

// Those this processor can run, the fastest first; the last one runs anywhere.
std::span<const StepImplementation> stepImplementations();

}  // namespace morv::simulation
