// Open and save of each saved record, in µs, and how much of it is the key derivation (each open
// deciphers once and each save enciphers once, and each of those derives the key anew). Saves
// include flushing the file and its directory to disk.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/shop/ShopManager.h"
#include "vesk/audio/AudioData.h"
#include "vesk/file/Cryptography.h"
#include "vesk/file/Device.h"
#include "vesk/file/File.h"
#include "vesk/file/SaveFileCodec.h"
#include "vesk/prefs/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps fractions of a microsecond, since the count is a double: 1500 ns gives 1.5. The steady
// clock can't be set back, so a span is never negative.
double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

/// A World with a fresh data directory (and fresh cipher settings), quiet file settings.
struct SaveBenchWorld {
    engine::World world;
    std::string dir;
    SaveBenchWorld() {
        ::unsetenv("BRAWL_CIPHER_FILE");
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        // mkdtemp overwrites the six X's in place with a unique suffix, so the template has to be
        // a writable string of its own and not a temporary or a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "brawl-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        engine::Application::SetPersistentDataPath(dir);
        if (Vesk::Device* d = Vesk::Device::instance()) d->logType = Vesk::LogType::Error;
    }
    // A destructor's body runs before its members are destroyed, so the path is reset and the
    // directory removed while the World still exists.
    ~SaveBenchWorld() {
        engine::Application::SetPersistentDataPath("");
        std::filesystem::remove_all(dir);
    }
};

// Mean of 50 derivations timed as one span, so the two clock reads are spread over all of them:
// 10,000 µs in total gives 200 µs each.
double KeyDerivationMicros() {
    const auto start = Clock::now();
    constexpr int n = 50;
    for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(Vesk::Cryptography::DeriveKey());
    return MicrosSince(start) / n;
}

/// A preference store of 50 keys in each of the four class-wide tables.
void Fill(Vesk::SettingsStore& s) {
    // For i = 7 the entries under "key7" are 7, 1.0, false and "value key7".
    for (int i = 0; i < 50; ++i) {
        const std::string k = "key" + std::to_string(i);
        s.Int.InitKey(k, i);
        s.Float.InitKey(k, float(i) / 7);
        s.Bool.InitKey(k, i % 2 == 0);
        s.String.InitKey(k, "value " + k);
    }
}

// Fill takes a SettingsStore, so the call must be discarded at compile time for other records; a
// plain if would not compile for them. For those types `full` has no effect.
template <class T>
void Prepare(T& record, bool full) {
    if constexpr (std::is_same_v<T, Vesk::SettingsStore>)
        if (full) Fill(record);
}

// The record is saved once before the loop, so the timed opens read a file that already holds the
// prepared content. The derivation is timed separately, outside the loop, which makes kdf_pct a
// ratio of two averages: 200 µs against an open of 250 µs gives 80.
template <class T>
void BM_Open(benchmark::State& state) {
    SaveBenchWorld w;
    auto record = Vesk::File::Open<T>();
    Prepare(*record, state.range(0) != 0);
    Vesk::File::Save(*record);
    const double kdf = KeyDerivationMicros();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(Vesk::File::Open<T>());
        total += MicrosSince(start);
    }
    const double perOpen = total / double(state.iterations());
    state.counters["open_us"] = perOpen;
    state.counters["kdf_us"] = kdf;
    state.counters["kdf_pct"] = 100 * kdf / perOpen;
    state.counters["file_bytes"] = double(std::filesystem::file_size(record->path()));
}

// An iteration does two timed things, a full save and then an encode of the same record without
// the file. The library's own time per iteration covers both, so the cost of a save alone is
// save_us.
template <class T>
void BM_Save(benchmark::State& state) {
    SaveBenchWorld w;
    auto record = Vesk::File::Open<T>();
    Prepare(*record, state.range(0) != 0);
    const double kdf = KeyDerivationMicros();
    double total = 0, encode = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        Vesk::File::Save(*record);
        total += MicrosSince(start);
        // Restarted so that the encode time leaves out the save just measured.
        start = Clock::now();
        benchmark::DoNotOptimize(Vesk::SaveFileCodec::Encode(Vesk::RecordJson::Write(*record)));
        encode += MicrosSince(start);
    }
    const double perSave = total / double(state.iterations());
    state.counters["save_us"] = perSave;
    state.counters["encode_us"] = encode / double(state.iterations()); // JSON and cipher, no disk
    state.counters["kdf_us"] = kdf;
    state.counters["kdf_pct"] = 100 * kdf / perSave;
}

void BM_KeyDerivation(benchmark::State& state) {
    SaveBenchWorld w;
    // No file is opened in this benchmark, so the cipher is set up explicitly, and ahead of the
    // loop to keep that out of the timing.
    Vesk::File::EnsureCipher();
    for (auto _ : state)
        benchmark::DoNotOptimize(Vesk::Cryptography::DeriveKey());
}

} // namespace

BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);
// Wall-clock time is used for opens and saves because waiting for the disk uses no CPU time and
// would otherwise be missing from the result.
BENCHMARK_TEMPLATE(BM_Open, ShopManager::Data)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Open, Vesk::AudioData)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Arg 0 measures an empty store and arg 1 a filled one; the other records have no filled form and
// run with 0 alone.
BENCHMARK_TEMPLATE(BM_Open, Vesk::SettingsStore)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Save, ShopManager::Data)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Save, Vesk::AudioData)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Save, Vesk::SettingsStore)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
