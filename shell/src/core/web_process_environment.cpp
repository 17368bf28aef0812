#include "web_process_environment.h"

#include <cstdlib>
#include <mutex>

namespace shoji {

namespace {

struct Variable {
    char const* name;
    char const* value;
};

// Without the JavaScript engine's JIT the web process stays flat as pages come and
// go (with it, code compiled for pages left behind keeps it growing); the pages'
// scripts are small. A browser started from a link keeps its JIT.
constexpr Variable web_process_variables[] = {
    { "JSC_useJIT", "false" },
};

// Read by the link plugin's workers as they start programs.
std::mutex g_added_lock;
std::vector<std::string> g_added;

}

void add_web_process_variables()
{
    std::vector<std::string> added;
    for (auto const& variable : web_process_variables) {
        if (std::getenv(variable.name) != nullptr)
            continue;
        ::setenv(variable.name, variable.value, 0);
        added.emplace_back(variable.name);
    }
    std::lock_guard guard(g_added_lock);
    g_added = std::move(added);
}

std::vector<std::string> web_process_only_variables()
{
    std::lock_guard guard(g_added_lock);
    return g_added;
}

}
