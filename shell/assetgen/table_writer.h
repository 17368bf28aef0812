#pragma once

#include "perfect_index.h"

#include <runtime/result.h>

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct PackedEntry {
    std::string key;
    std::vector<unsigned char> stream;
};

struct PackedTable {
    std::vector<PackedEntry> entries; // in entry order
    PerfectIndex index;
    std::vector<std::string> global_script_hashes;
};

// Writes into `folder`:
//   <symbol>_stored.bin  the entries' streams back to back (linked in with .incbin as
//                        <symbol>_stored_data and <symbol>_stored_size)
//   <symbol>.cpp         shoji::AssetTableData <symbol>() over those bytes
//   <symbol>.h           its declaration
runtime::Result<void> write_table(PackedTable const& table, std::string const& symbol, std::filesystem::path const& folder);

}
