// Costs of the saved-progress store on the main thread: one frame's writes plus the
// end-of-frame commit, a commit with nothing to write, and reads from the cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/PrefsStore.h"

namespace haul {
namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary directory, holding as many keys as the game's schema (43).
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "haul-prefs-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        store = PrefsStore::open(dir_ / "prefs.db");
        for (int i = 0; i < 43; ++i) {
            keys.push_back("key" + std::to_string(i));
            store->setInt(keys.back(), i);
        }
        store->saveNow();
    }
    ~BenchStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<PrefsStore> store;
    std::vector<std::string> keys;

private:
    fs::path dir_;
};

// range(0) keys written per frame, each to a new value, then the commit.
void FrameWritesAndCommit(benchmark::State& state) {
    BenchStore bench;
    const int writes = int(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < writes; ++i) {
            const std::string& key = bench.keys[std::size_t(i)];
            switch (i % 3) {
            case 0: bench.store->setInt(key, frame); break;
            case 1: bench.store->setFloat(key, float(frame) * 0.5f); break;
            default: bench.store->setString(key, "Standby"); break;
            }
        }
        bench.store->commitFrame();
    }
    state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(FrameWritesAndCommit)->Arg(1)->Arg(4)->Arg(16)->Arg(43);

// The usual frame: nothing written, or only values the store already holds.
void CleanFrameCommit(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) {
        bench.store->setInt(bench.keys[0], 0);
        bench.store->commitFrame();
    }
}
BENCHMARK(CleanFrameCommit);

void ReadFromCache(benchmark::State& state) {
    BenchStore bench;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store->getInt(bench.keys[i], -1));
        i = (i + 1) % bench.keys.size();
    }
}
BENCHMARK(ReadFromCache);

}  // namespace
}  // namespace haul
