/*
 * Makes sure the web view's profile folder exists under the user's data folder. No data folder
 * gives an empty result, and a failed creation gives an error naming the folder.
 */
#include "profile_folder.h"

#include <runtime/system_error.h>

#include <glib.h>

#include <cerrno>

namespace shoji::gtk {

runtime::Result<std::optional<std::string>> ensure_profile_folder(std::string_view identifier)
{
    char const* data_folder = g_get_user_data_dir();
    if (!data_folder || !*data_folder)
        return std::optional<std::string> {};

    std::string name(identifier);
    g_autofree char* folder = g_build_filename(data_folder, name.c_str(), nullptr);
    if (g_mkdir_with_parents(folder, 0700) != 0) {
        // Copied first, because building the message below may change errno.
        int code = errno;
        return runtime::Error::from_message(
            std::string("cannot create the profile folder ") + folder + ": " + runtime::system_error(code).display());
    }
    return std::optional<std::string>(folder);
}

}
