/*
 * Builds the "app" plugin. Its answers are looked up by command name in a table that is filled
 * once, from the application context, when the plugin is described.
 */
#include "builtin.h"

#include <shoji_version.h>

#include <map>

namespace shoji {

// Each command of "app" answers one text, fixed when the application is built.
PluginDescription describe_app_plugin(AppContext const& context)
{
    // std::less<> lets find compare other string types against the keys without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> answers {
        { "name", context.package.name },
        { "version", context.package.version.to_string() },
        { "identifier", context.settings.identifier },
        { "shoji_version", std::string(shoji_version) },
    };
    auto description = describe_plugin("app");
    description.command_handler = [answers = std::move(answers)](CommandRequest request) {
        auto found = answers.find(request.message.command);
        // Returning false reports the command as not handled by this plugin.
        if (found == answers.end())
            return false;
        answer_command(std::move(request.channel), found->second);
        return true;
    };
    return description;
}

}
