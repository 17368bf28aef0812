// shoji-assetgen: packs a front-end folder into the asset table's generated sources.
//
//   shoji-assetgen --folder DIR --symbol NAME --out DIR [--add KEY=FILE]...
//
// Every file below DIR becomes an entry under "/" + its path below DIR; each --add
// puts one further file under KEY. Each entry is stored as one Brotli stream with a
// 22-bit window; the scripts' SHA-256 hash sources and a perfect-hash index over
// the keys go with them (see table_writer.h for what is written).

#include "brotli_stream.h"
#include "perfect_index.h"
#include "script_hashes.h"
#include "source_files.h"
#include "table_writer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

struct Arguments {
    std::filesystem::path folder;
    std::string symbol;
    std::filesystem::path out;
    std::vector<assetgen::SourceFile> extra;
};

runtime::Result<Arguments> read_arguments(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 == argc)
            return runtime::Error::from_message("missing value after " + std::string(flag));
        std::string_view value = argv[++i];
        if (flag == "--folder") {
            arguments.folder = value;
        } else if (flag == "--symbol") {
            arguments.symbol = value;
        } else if (flag == "--out") {
            arguments.out = value;
        } else if (flag == "--add") {
            auto equals = value.find('=');
            if (equals == std::string_view::npos || !value.starts_with('/'))
                return runtime::Error::from_message("--add wants /KEY=FILE, not " + std::string(value));
            arguments.extra.push_back({ std::string(value.substr(0, equals)), std::filesystem::path(value.substr(equals + 1)) });
        } else {
            return runtime::Error::from_message("unknown argument " + std::string(flag));
        }
    }
    if (arguments.folder.empty() || arguments.symbol.empty() || arguments.out.empty())
        return runtime::Error::from_message("usage: shoji-assetgen --folder DIR --symbol NAME --out DIR [--add KEY=FILE]...");
    return arguments;
}

runtime::Result<assetgen::PackedTable> pack(Arguments arguments)
{
    auto files = TRY(assetgen::collect_source_files(arguments.folder, std::move(arguments.extra)));

    assetgen::PackedTable table;
    std::vector<std::pair<std::string, std::string>> scripts; // key, hash source
    std::vector<std::string> keys;
    for (auto const& file : files) {
        auto plain = TRY(assetgen::read_file(file.path));
        auto stream = TRY(assetgen::compress(plain, assetgen::content_for_key(file.key)));
        if (assetgen::is_script_key(file.key))
            scripts.emplace_back(file.key, assetgen::sha256_source(plain));
        keys.push_back(file.key);
        table.entries.push_back({ file.key, std::move(stream) });
    }

    // The keys are already in byte order, so names equal but for letter case keep it.
    std::stable_sort(scripts.begin(), scripts.end(), [](auto const& a, auto const& b) { return assetgen::script_order(a.first, b.first); });
    for (auto& [key, hash] : scripts)
        table.global_script_hashes.push_back(std::move(hash));
    table.index = TRY(assetgen::build_perfect_index(keys));
    return table;
}

runtime::Result<void> run(int argc, char** argv)
{
    auto arguments = TRY(read_arguments(argc, argv));
    auto symbol = arguments.symbol;
    auto out = arguments.out;
    auto table = TRY(pack(std::move(arguments)));
    return assetgen::write_table(table, symbol, out);
}

}

int main(int argc, char** argv)
{
    auto result = run(argc, argv);
    if (result.is_error()) {
        std::fprintf(stderr, "shoji-assetgen: %s\n", result.error().display().c_str());
        return 1;
    }
    return 0;
}
