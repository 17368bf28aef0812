/*
 * Assembles the application context from the parts declared in parts.h, each of which is built
 * from constants.
 */
#include "build_app_context.h"

#include "parts.h"

#include <shoji/global_page_scripts.h>

namespace tolvan {

shoji::AppContext build_app_context()
{
    auto settings = make_app_settings();
    auto assets = make_asset_table();
    auto package = make_package_identity();
    auto catalogue = make_permission_catalogue();
    // The command table is derived from the catalogue before the catalogue is moved into the gate;
    // swapping these two lines would hand make_command_permissions an emptied catalogue.
    auto table = make_command_permissions(catalogue);
    auto gate = shoji::build_permission_gate(std::move(catalogue), std::move(table));

    return shoji::AppContext {
        .settings = std::move(settings),
        .package = std::move(package),
        .app_icon = std::nullopt,
        .default_window_icon = default_window_icon(),
        .assets = std::move(assets),
        .permission_gate = std::move(gate),
        .global_page_scripts = shoji::shell_global_page_scripts(),
    };
}

}
