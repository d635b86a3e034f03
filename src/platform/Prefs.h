#pragma once
// The persistent key-value store of 32-bit ints, 32-bit floats and strings.
// Keys are case-sensitive. A missing key, or a key stored with another kind than the one
// asked for, reads as the caller's default (0, 0.0 or "" unless given).
// Main thread only. Writes are visible at once to every later read; the runtime commits
// the writes of a frame together at the end of that frame, and Save() commits at once.
#include <cstdint>
#include <string>
#include <string_view>

namespace haul {

class PrefsStore;

namespace detail {
/// The stores' to count up (runtime/store), read inline by Prefs::version().
inline std::uint64_t prefsVersionCount = 1;
}  // namespace detail

class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    /// Whether any value, of any kind, is stored under the key.
    static bool HasKey(std::string_view key);
    /// Commits pending writes to storage now.
    static void Save();
    /// Counts up whenever a value that a read could give may have changed: a write that changes
    /// a value (of any store), values read from a store's file, another store installed. While
    /// it stands, every read gives what it gave, so a value read every frame may be kept.
    static std::uint64_t version() { return detail::prefsVersionCount; }

    /// The store the static operations use; installed by the runtime. Not owned.
    static void setStore(PrefsStore* store);
    static PrefsStore* store();
};

}  // namespace haul
