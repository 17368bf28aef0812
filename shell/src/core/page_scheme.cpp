#include "page_scheme.h"

#include "page_serving.h"

namespace shoji {

namespace {

// Stands in for a context without assets: every request ends as not found.
class NoAssets final : public AssetSource {
public:
    void setup(AppHandle&) override { }
    std::optional<std::vector<std::uint8_t>> get(std::string_view) const override { return std::nullopt; }
    std::vector<StoredAsset> iter() const override { return {}; }
    std::vector<ScriptHash> script_hashes(std::string_view) const override { return {}; }
};

}

SchemeResponse answer_page_path(std::string_view path, AssetSource const* assets)
{
    static NoAssets const no_assets;
    return serve_page(path, assets ? *assets : no_assets);
}

}
