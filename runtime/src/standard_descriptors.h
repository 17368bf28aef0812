#pragma once

namespace runtime {

// Holds descriptors 0, 1 and 2 for the standard streams: each one that is closed is
// opened on /dev/null, so that no file or socket the process opens later takes a
// standard stream's number. A closed descriptor 2 makes the error stream a missing
// handle for the rest of the run. Called first when the process starts.
void hold_standard_descriptors() noexcept;

// Ignores SIGPIPE for the process: a write into a pipe or socket whose reader has
// gone fails with EPIPE and the writer goes on, whoever writes (a library's warning
// on standard error among them). An ignored signal stays ignored across exec, so
// whatever starts a program from this process gives it the default action back.
void ignore_pipe_signal() noexcept;

}
