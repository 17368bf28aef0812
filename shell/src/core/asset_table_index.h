#pragma once

// The perfect-hash index over asset keys. The build step (shell/assetgen) chooses the
// seed and the displacements with these same functions, so a lookup hashes the key's
// bytes once and lands on the one slot that can hold it.

#include <cstdint>
#include <string_view>

namespace shoji::asset_index {

// Seeded 64-bit FNV-1a over the key's bytes.
constexpr std::uint64_t hash_key(std::string_view key, std::uint64_t seed)
{
    std::uint64_t hash = 0xcbf29ce484222325ull ^ seed;
    for (char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

constexpr std::uint32_t bucket_of(std::uint64_t hash, std::uint32_t bucket_count)
{
    return static_cast<std::uint32_t>((hash >> 32) % bucket_count);
}

// Mixes the bucket's displacement into the key's hash (the SplitMix64 finaliser), so
// each displacement value gives the bucket's keys a fresh set of slots.
constexpr std::uint32_t slot_of(std::uint64_t hash, std::uint32_t displacement, std::uint32_t slot_count)
{
    std::uint64_t z = hash ^ (displacement * 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z % slot_count);
}

}
