// What every fuzz target provides and may use. A target is one function over
// the input bytes; libFuzzer calls it when the targets are built with
// VELLUMINE_FUZZ=ON, replay_main.cpp calls it for every file of a corpus
// folder otherwise (so the corpus runs as tests, also under ASan+UBSan).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzzing {

// A property of the code under test that the input broke: reported and
// turned into a crash, which libFuzzer saves and the replay counts as a
// failure.
[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzzing

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzzing::Broken(#condition, __FILE__, __LINE__))
