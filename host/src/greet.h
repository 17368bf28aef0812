#pragma once

#include <shoji/command.h>

namespace tolvan {

// The application's command handler: answers "greet" (argument "name", a text) with
// a greeting and declines every other name unanswered.
bool dispatch_command(shoji::CommandRequest request);

}
