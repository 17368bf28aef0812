/*
 * Builds the perfect-hash index that the asset table reads, with the hash, bucket and slot
 * functions shared with the reader so both sides agree. build_perfect_index tries seeds 0 to 63 in
 * turn. try_seed hashes every key, gives up on a hash collision, groups key positions into as many
 * buckets as keys, and then places the buckets largest first by searching for a displacement. The
 * first seed that places every bucket wins; if none does, the build fails with an error.
 */
#include "perfect_index.h"

#include "core/asset_table_index.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

namespace assetgen {

namespace {

namespace index = shoji::asset_index;

// Bounds the search: at most 64 seeds, and for each bucket at most 2^20 displacements, before
// giving up.
constexpr std::uint64_t seeds_to_try = 64;
constexpr std::uint32_t displacements_to_try = 1u << 20;

// Hash-and-displace: buckets with the most keys choose their displacement first, each
// taking the first one that sends all its keys to distinct free slots.
std::optional<PerfectIndex> try_seed(std::vector<std::string> const& keys, std::uint64_t seed)
{
    auto count = static_cast<std::uint32_t>(keys.size());
    std::vector<std::uint64_t> hashes;
    for (auto const& key : keys)
        hashes.push_back(index::hash_key(key, seed));
    if (std::set<std::uint64_t>(hashes.begin(), hashes.end()).size() != hashes.size())
        return std::nullopt; // two keys share a hash: no displacement can part them

    std::vector<std::vector<std::uint32_t>> buckets(count);
    for (std::uint32_t position = 0; position < count; ++position)
        buckets[index::bucket_of(hashes[position], count)].push_back(position);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal-sized buckets in index order, so a given key list and seed always
    // yield the same index.
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return buckets[a].size() > buckets[b].size(); });

    // A slot holding count means free, since key positions run from 0 to count - 1. Empty buckets
    // keep displacement 0.
    PerfectIndex result { seed, std::vector<std::uint32_t>(count, 0), std::vector<std::uint32_t>(count, count) };
    for (auto bucket : order) {
        auto const& members = buckets[bucket];
        // Buckets are sorted largest first, so the first empty one means every later one is empty
        // too.
        if (members.empty())
            break;
        bool placed = false;
        for (std::uint32_t displacement = 0; !placed && displacement < displacements_to_try; ++displacement) {
            std::vector<std::uint32_t> taken;
            for (auto position : members) {
                auto slot = index::slot_of(hashes[position], displacement, count);
                // A slot is refused if an earlier bucket owns it or another key of this bucket
                // just chose it. The break leaves taken shorter than members, so the next
                // displacement is tried.
                if (result.slots[slot] != count || std::find(taken.begin(), taken.end(), slot) != taken.end())
                    break;
                taken.push_back(slot);
            }
            if (taken.size() != members.size())
                continue;
            // taken[i] is the slot of members[i], since both were filled in member order.
            for (std::size_t i = 0; i < members.size(); ++i)
                result.slots[taken[i]] = members[i];
            result.displacements[bucket] = displacement;
            placed = true;
        }
        if (!placed)
            return std::nullopt;
    }
    return result;
}

}

runtime::Result<PerfectIndex> build_perfect_index(std::vector<std::string> const& keys)
{
    // No keys give seed 0 and empty displacements and slots, with no search.
    if (keys.empty())
        return PerfectIndex {};
    for (std::uint64_t seed = 0; seed < seeds_to_try; ++seed) {
        if (auto result = try_seed(keys, seed))
            return *result;
    }
    return runtime::Error::from_message("found no perfect hash for the " + std::to_string(keys.size()) + " keys");
}

}
