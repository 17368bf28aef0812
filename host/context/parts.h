#pragma once

// The parts from which build_app_context assembles the context, in building order.

#include <shoji/app_context.h>

#include <memory>

namespace tolvan {

inline constexpr char application_identifier[] = "com.mirkal.tolvan";

shoji::AppSettings make_app_settings();
std::unique_ptr<shoji::AssetSource> make_asset_table();
shoji::PackageIdentity make_package_identity();
shoji::PermissionCatalogue make_permission_catalogue();
shoji::CommandPermissions make_command_permissions(shoji::PermissionCatalogue const& catalogue);
shoji::IconImage default_window_icon();

}
