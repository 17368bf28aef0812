#include "parts.h"

#include <shoji/asset_table.h>
#include <tolvan_assets.h>

namespace tolvan {

// The table of ../src, packed when the program is built.
std::unique_ptr<shoji::AssetSource> make_asset_table() { return std::make_unique<shoji::AssetTable>(tolvan_assets()); }

}
