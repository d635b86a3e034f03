// The saved-progress store as the game uses it, through haul::Prefs on the main thread, on a
// file in a temporary directory:
//
//   PrefsGet             a read from the cache
//   PrefsSet             a write to the cache (the key becomes dirty)
//   PrefsCommit/N        one frame's N writes, each to a new value, and the end-of-frame
//                        commit (N = 0: the usual frame, nothing to write)
//   PrefsOpen/10000      opening a store file of 10 000 keys (all loaded into the cache)
//   PrefsLongestFrame    20 000 frames of a few writes each, as a long play session makes
//                        them: the counter longest_ms is the slowest single commit (the WAL
//                        is checkpointed meanwhile, on the store's own thread)
//   PrefsFullDisk/N      N frames of one new key each while every write fails as on a full
//                        disk (the writes pile up unsaved)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "platform/Prefs.h"
#include "runtime/store/PrefsStore.h"
#include "support/ShimVfs.h"

namespace haul::bench {

namespace {

/// A store of `count` keys of the three kinds, installed as the one Prefs uses.
class BenchStore {
public:
    explicit BenchStore(int count) : dir_("haul-bench-prefs") {
        store = PrefsStore::open(file());
        for (int i = 0; i < count; ++i) {
            keys.push_back("key" + std::to_string(i));
            switch (i % 3) {
                case 0: store->setInt(keys.back(), i); break;
                case 1: store->setFloat(keys.back(), float(i) * 0.5f); break;
                default: store->setString(keys.back(), "value " + std::to_string(i)); break;
            }
        }
        store->saveNow();
        Prefs::setStore(store.get());
    }
    ~BenchStore() {
        Prefs::setStore(nullptr);
        store.reset();
    }
    std::filesystem::path file() const { return dir_.path() / "prefs.db"; }

    std::unique_ptr<PrefsStore> store;
    std::vector<std::string> keys;

private:
    TempDir dir_;
};

/// As many keys as the game's schema has (43), or as a frame writes.
constexpr int kGameKeys = 43;

void PrefsGet(benchmark::State& state) {
    BenchStore bench(kGameKeys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Prefs::GetInt(bench.keys[i], -1));
        if (++i == bench.keys.size()) i = 0;
    }
}
BENCHMARK(PrefsGet);

void PrefsSet(benchmark::State& state) {
    BenchStore bench(kGameKeys);
    std::size_t i = 0;
    int value = 0;
    for (auto _ : state) {
        Prefs::SetInt(bench.keys[i], ++value);
        if (++i == bench.keys.size()) i = 0;
    }
}
BENCHMARK(PrefsSet);

void PrefsCommit(benchmark::State& state) {
    const int writes = int(state.range(0));
    BenchStore bench(std::max(writes, kGameKeys));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < writes; ++i) {
            const std::string& key = bench.keys[std::size_t(i)];
            switch (i % 3) {
                case 0: Prefs::SetInt(key, frame); break;
                case 1: Prefs::SetFloat(key, float(frame) * 0.5f); break;
                default: Prefs::SetString(key, "frame " + std::to_string(frame)); break;
            }
        }
        bench.store->commitFrame();
    }
    state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(PrefsCommit)->Arg(0)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void PrefsOpen(benchmark::State& state) {
    std::unique_ptr<BenchStore> bench = std::make_unique<BenchStore>(int(state.range(0)));
    const std::filesystem::path file = bench->file();
    bench->store.reset();  // closed: each iteration opens the file anew
    Prefs::setStore(nullptr);
    for (auto _ : state) {
        std::unique_ptr<PrefsStore> store = PrefsStore::open(file);
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PrefsOpen)->Arg(10000)->Unit(benchmark::kMillisecond);

void PrefsLongestFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    for (auto _ : state) {
        BenchStore bench(kGameKeys);
        for (int frame = 0; frame < 20000; ++frame) {
            Prefs::SetInt(bench.keys[std::size_t(frame % kGameKeys)], frame);
            Prefs::SetFloat("timer", float(frame) / 60);
            const auto start = Clock::now();
            bench.store->commitFrame();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(PrefsLongestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrefsFullDisk(benchmark::State& state) {
    const int frames = int(state.range(0));
    for (auto _ : state) {
        ShimVfs shim;
        BenchStore bench(kGameKeys);
        shim.full = true;
        for (int frame = 0; frame < frames; ++frame) {
            Prefs::SetInt("pending" + std::to_string(frame), frame);
            bench.store->commitFrame();
        }
        state.PauseTiming();
        shim.full = false;
        bench.store->saveNow();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(PrefsFullDisk)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace haul::bench
