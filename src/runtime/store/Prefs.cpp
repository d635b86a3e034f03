// The static Prefs operations forward to the store the runtime installed. Until one is
// installed (and after it is removed) they use one process-wide in-memory store, so that code
// running before start-up or in tools reads and writes consistently instead of crashing.
#include "platform/Prefs.h"

#include <charconv>

#include "platform/Record.h"
#include "runtime/core/Engine.h"

#include <memory>

#include "runtime/store/PrefsStore.h"

namespace haul {

namespace {

PrefsStore* g_installed = nullptr;

PrefsStore& active() {
    if (g_installed) return *g_installed;
    static const std::unique_ptr<PrefsStore> fallback = PrefsStore::inMemory();
    return *fallback;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return active().getInt(key, defaultValue); }
namespace {
/// The host's record of store writes, in order, for test drivers.
void record(std::string entry) { haul::record("writes", std::move(entry)); }
}  // namespace

void Prefs::SetInt(std::string_view key, int value) {
    active().setInt(key, value);
    record("int " + std::string(key) + " " + std::to_string(value));
}
float Prefs::GetFloat(std::string_view key, float defaultValue) { return active().getFloat(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) {
    active().setFloat(key, value);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    record("float " + std::string(key) + " " + std::string(buf, r.ptr));
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return active().getString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    active().setString(key, value);
    record("string " + std::string(key) + " " + std::string(value));
}
bool Prefs::HasKey(std::string_view key) { return active().hasKey(key); }
void Prefs::Save() { active().saveNow(); }

void Prefs::setStore(PrefsStore* store) {
    g_installed = store;
    ++detail::prefsVersionCount;
}

namespace {

// Each engine's store: opened with the engine (in memory without a file), installed for the
// static operations, committed at the end of every frame and once more as the engine goes.
class StoreModule : public EngineModule {
public:
    explicit StoreModule(Engine& engine)
        : store_(engine.config().prefsFile.empty() ? PrefsStore::inMemory()
                                                   : PrefsStore::open(engine.config().prefsFile)) {
        Prefs::setStore(store_.get());
        frameHooks = kEndOfFrame;
    }
    void endOfFrame() override { store_->commitFrame(); }
    void shutdown() override { Prefs::setStore(nullptr); }

private:
    std::unique_ptr<PrefsStore> store_;
};

const bool g_storeModule = registerEngineModule(
    0, [](Engine& e) -> std::unique_ptr<EngineModule> { return std::make_unique<StoreModule>(e); });

}  // namespace

// The store in use: the installed one, else the in-memory fallback. Never null.
PrefsStore* Prefs::store() { return &active(); }

}  // namespace haul
