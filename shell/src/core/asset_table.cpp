/*
 * Answers asset lookups over a borrowed AssetTableData. find_record hashes a key through the
 * perfect-hash index to the one record position that could hold it, then confirms the key. get
 * decodes that entry's Brotli bytes afresh on each call; iter lists every entry with its
 * still-compressed bytes; script_hashes joins the table's global hashes with a page's own.
 */
#include <shoji/asset_table.h>

#include "asset_table_decoder.h"
#include "asset_table_index.h"

namespace shoji {

namespace {

// The one record that may carry `key`, if its key is exactly `key`.
template<typename Record>
std::optional<std::size_t> find_record(AssetTableIndex const& index, std::span<Record const> records, std::string_view key)
{
    // An empty index has no slot to land on, and its zero slot count would make the modulo in
    // slot_of divide by zero.
    if (index.slots.empty())
        return std::nullopt;
    auto hash = asset_index::hash_key(key, index.seed);
    auto bucket = asset_index::bucket_of(hash, static_cast<std::uint32_t>(index.displacements.size()));
    auto slot = asset_index::slot_of(hash, index.displacements[bucket], static_cast<std::uint32_t>(index.slots.size()));
    std::size_t position = index.slots[slot];
    // The index maps every key, present or not, to some slot, so only this comparison tells a
    // stored key from an absent one.
    if (records[position].key != key)
        return std::nullopt;
    return position;
}

}

AssetTable::AssetTable(AssetTableData const& data)
    : m_data(data)
{
}

void AssetTable::setup(AppHandle&) { }

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const
{
    auto position = find_entry(key);
    if (!position)
        return std::nullopt;
    // A stream that does not decode answers nothing, as a missing key does.
    auto decoded = decode_stored_asset(stored_bytes(m_data.entries[*position]));
    if (decoded.is_error())
        return std::nullopt;
    return decoded.release_value();
}

std::vector<StoredAsset> AssetTable::iter() const
{
    std::vector<StoredAsset> assets;
    assets.reserve(m_data.entries.size());
    for (auto const& entry : m_data.entries)
        assets.push_back({ entry.key, stored_bytes(entry) });
    return assets;
}

std::vector<ScriptHash> AssetTable::script_hashes(std::string_view key) const
{
    // Global hashes come first and the page's own follow them; a key without a page record gets
    // the globals alone.
    std::vector<ScriptHash> hashes(m_data.global_script_hashes.begin(), m_data.global_script_hashes.end());
    if (auto page = find_record(m_data.page_index, m_data.page_script_hashes, key)) {
        auto const& own = m_data.page_script_hashes[*page].hashes;
        hashes.insert(hashes.end(), own.begin(), own.end());
    }
    return hashes;
}

std::optional<std::size_t> AssetTable::find_entry(std::string_view key) const
{
    return find_record(m_data.lookup_index, m_data.entries, key);
}

std::span<std::uint8_t const> AssetTable::stored_bytes(AssetTableEntry const& entry) const
{
    return m_data.stored.subspan(entry.offset, entry.length);
}

}
