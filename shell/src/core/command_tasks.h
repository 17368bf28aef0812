#pragma once

#include <functional>

namespace shoji {

// The shell's asynchronous runtime: a few worker threads, started with the first
// task, that run the asynchronous plugin commands (they answer from there). Tasks
// run in the order they were spawned, several at once.
void spawn_command_task(std::function<void()> task);

}
