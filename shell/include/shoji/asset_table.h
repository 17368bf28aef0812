#pragma once

// The asset table: the front-end folder's files as Brotli streams, built into the
// program by the build step (shell/assetgen), which writes one AssetTableData for it.

#include <shoji/assets.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace shoji {

// One file: its path key and where its stream lies in the table's stored bytes.
struct AssetTableEntry {
    std::string_view key;
    std::uint64_t offset { 0 };
    std::uint64_t length { 0 };
};

// A perfect-hash index: slot_of(hash_key(key, seed), displacements[bucket_of(...)])
// names the one slot whose record may have that key; slots hold record positions.
struct AssetTableIndex {
    std::uint64_t seed { 0 };
    std::span<std::uint32_t const> displacements;
    std::span<std::uint32_t const> slots;
};

// The hashes of one page's inline scripts and styles.
struct PageScriptHashes {
    std::string_view key;
    std::span<ScriptHash const> hashes;
};

// Everything a table reads; the build step fills it with constants of the program
// image. The entries' streams lie back to back in `stored`.
struct AssetTableData {
    std::span<AssetTableEntry const> entries;
    std::span<std::uint8_t const> stored;
    AssetTableIndex lookup_index;
    std::span<ScriptHash const> global_script_hashes;
    std::span<PageScriptHashes const> page_script_hashes;
    AssetTableIndex page_index;
};

// The asset source over constant data. Nothing is decoded or copied up front; each
// get() decodes anew into a buffer of its own, so calls may run on any thread at once.
class AssetTable final : public AssetSource {
public:
    explicit AssetTable(AssetTableData const& data);

    void setup(AppHandle& app) override;
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
    std::vector<StoredAsset> iter() const override;
    std::vector<ScriptHash> script_hashes(std::string_view key) const override;

private:
    std::optional<std::size_t> find_entry(std::string_view key) const;
    std::span<std::uint8_t const> stored_bytes(AssetTableEntry const& entry) const;

    AssetTableData m_data;
};

}
