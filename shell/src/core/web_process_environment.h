#pragma once

// What the shell sets in its own environment for its web process, which the link
// plugin keeps out of the programs it starts.

#include <string>
#include <vector>

namespace shoji {

struct WebProcessVariable {
    char const* name;
    char const* value;
};

// Without the JavaScript engine's JIT the web process stays flat as pages come and
// go (with it, code compiled for pages left behind keeps it growing); the pages'
// scripts are small. A browser started from a link keeps its JIT.
inline constexpr WebProcessVariable web_process_variables[] = {
    { "JSC_useJIT", "false" },
};

// The names of web_process_variables, for the programs the shell starts, which are
// not to be given them.
inline std::vector<std::string> web_process_variable_names()
{
    std::vector<std::string> names;
    for (auto const& variable : web_process_variables)
        names.emplace_back(variable.name);
    return names;
}

// Sets, in the shell's own environment, each of web_process_variables that is not
// set already: the web process inherits them. A value that whoever started the
// program gave is kept, and stays theirs. Called before the web process starts, while
// nothing else reads or changes the environment.
void add_web_process_variables();

}
