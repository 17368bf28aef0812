/*
 * Sets the web process's variables in the shell's environment, keeping values already set.
 */
#include "web_process_environment.h"

#include <cstdlib>

namespace shoji {

void add_web_process_variables()
{
    for (auto const& variable : web_process_variables)
        ::setenv(variable.name, variable.value, 0);
}

}
