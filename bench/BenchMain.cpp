// haul_bench [--scaled-level=L] [GOOGLE BENCHMARK FLAGS]
//
// --scaled-level=L adds ScaledFrame for level index L (0 to 20): the frame at 1, 10, 100 and
// 1000 instances of the level. bin/bench passes the heaviest level of a LevelFrame run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BenchGame.h"
#include "FrameBench.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    constexpr const char* kFlag = "--scaled-level=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
            const char* value = argv[i] + std::strlen(kFlag);
            char* end = nullptr;
            long level = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || level < 0 || level >= haul::bench::kLevelCount) {
                std::fprintf(stderr, "haul_bench: %s takes a level index, 0 to %d (got '%s')\n", kFlag,
                             haul::bench::kLevelCount - 1, value);
                return 2;
            }
            haul::bench::registerScaledFrames(int(level));
        } else {
            std::fprintf(stderr, "haul_bench: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
