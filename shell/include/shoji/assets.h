#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shoji {

class AppHandle;

// A hash source for a content-security policy.
struct ScriptHash {
    enum class Kind { Script, Style };
    Kind kind { Kind::Script };
    std::string_view text; // "'sha256-" + 44 base64 characters + "'"

    bool operator==(ScriptHash const&) const = default;
};

// One stored entry as iteration yields it: both borrowed from the source.
struct StoredAsset {
    std::string_view key;
    std::span<std::uint8_t const> stored_bytes; // still compressed
};

// Where the shell takes page files from. Keys are path keys: "/" + the path below
// the front-end folder ("/index.html", "/js/pc.js").
class AssetSource {
public:
    virtual ~AssetSource() = default;

    // Start-up hook, called once with the application.
    virtual void setup(AppHandle& app) = 0;
    // The decoded file in a fresh buffer, or nothing for a missing key or a stream
    // that does not decode fully.
    virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
    // Every entry once, in entry order.
    virtual std::vector<StoredAsset> iter() const = 0;
    // The global hashes followed by those of the page `key`.
    virtual std::vector<ScriptHash> script_hashes(std::string_view key) const = 0;
};

}
