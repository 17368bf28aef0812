#pragma once

#include <runtime/result.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A perfect-hash index over a list of distinct keys, in the layout that the asset
// table reads (shell/src/core/asset_table_index.h): one displacement per bucket, one
// key position per slot, as many slots as keys.
struct PerfectIndex {
    std::uint64_t seed { 0 };
    std::vector<std::uint32_t> displacements;
    std::vector<std::uint32_t> slots;
};

runtime::Result<PerfectIndex> build_perfect_index(std::vector<std::string> const& keys);

}
