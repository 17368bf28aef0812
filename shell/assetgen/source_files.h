#pragma once

#include <runtime/result.h>

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// One file to pack: its path key and where it is read from.
struct SourceFile {
    std::string key;
    std::filesystem::path path;
};

// Every file below `folder` under the key "/" + its relative path (components joined
// by "/"), together with the `extra` files under keys of their own, sorted by key.
// Two files under one key are an error.
runtime::Result<std::vector<SourceFile>> collect_source_files(std::filesystem::path const& folder,
    std::vector<SourceFile> extra);

// The whole content of `path`.
runtime::Result<std::vector<unsigned char>> read_file(std::filesystem::path const& path);

}
