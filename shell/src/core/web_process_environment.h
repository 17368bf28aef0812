#pragma once

#include <string>
#include <vector>

namespace shoji {

// Sets, in the shell's own environment, the variables meant for its web process
// alone, which the web process inherits: each one that is not set already. A value
// that whoever started the program gave is kept, and stays theirs. Called before the
// web process starts, while nothing else reads or changes the environment.
void add_web_process_variables();

// The names that the last add_web_process_variables set: the shell's own additions,
// which no other program that the shell starts is to be given.
std::vector<std::string> web_process_only_variables();

}
