/*
 * Gathers the files to pack and reads them. collect_source_files walks the folder recursively and
 * keys each regular file by its path below the folder. It then merges in the extra files, sorts
 * everything by key and rejects a key that appears twice. read_file returns one file's bytes.
 */
#include "source_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace assetgen {

namespace {

// The system error's message is appended only when one is set; a default error_code adds nothing.
runtime::Error file_error(std::string const& what, std::filesystem::path const& path, std::error_code error = {})
{
    auto text = what + " " + path.string() + (error ? ": " + error.message() : std::string());
    return runtime::Error::from_message(text);
}

// Each component gets a leading '/': "css/site.css" becomes "/css/site.css".
std::string key_for(std::filesystem::path const& relative)
{
    // Appended piece by piece: g++ 12 at -O3 takes `"/" + text` for an overlapping
    // copy (a false -Wrestrict).
    std::string key;
    for (auto const& component : relative) {
        key += '/';
        key += component.string();
    }
    return key;
}

}

runtime::Result<std::vector<SourceFile>> collect_source_files(std::filesystem::path const& folder,
    std::vector<SourceFile> extra)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return file_error("no front-end folder at", folder, error);

    std::vector<SourceFile> files = std::move(extra);
    std::filesystem::recursive_directory_iterator walk(folder, error);
    // The error_code overloads keep failures out of exceptions; the loop stops at the first error,
    // which is reported below.
    for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
        if (!walk->is_regular_file(error))
            continue;
        files.push_back({ key_for(walk->path().lexically_relative(folder)), walk->path() });
    }
    if (error)
        return file_error("cannot list", folder, error);

    // std::string compares bytes, so keys come out in byte order and equal keys end up side by
    // side for adjacent_find.
    std::sort(files.begin(), files.end(), [](auto const& a, auto const& b) { return a.key < b.key; });
    auto twin = std::adjacent_find(files.begin(), files.end(), [](auto const& a, auto const& b) { return a.key == b.key; });
    if (twin != files.end())
        return runtime::Error::from_message("two files for the key " + twin->key + ": " + twin->path.string() + " and "
            + std::next(twin)->path.string());
    return files;
}

runtime::Result<std::vector<unsigned char>> read_file(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return file_error("cannot open", path);
    // The extra parentheses make this a variable, not a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Only bad() means a failed read; reaching the end sets eof and fail, which is expected here.
    if (stream.bad())
        return file_error("cannot read", path);
    return bytes;
}

}
