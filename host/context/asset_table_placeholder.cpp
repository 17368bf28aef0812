#include "parts.h"

namespace tolvan {

// Until the asset table's build step exists the context carries no assets.
std::unique_ptr<shoji::AssetSource> make_asset_table() { return nullptr; }

}
