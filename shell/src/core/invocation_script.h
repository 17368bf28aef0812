#pragma once

#include <runtime/result.h>

#include <string>
#include <string_view>

namespace shoji {

// Where the invoke key goes in the command-call script: replaced by the key as a
// JavaScript string literal.
inline constexpr std::string_view invoke_key_placeholder = "__SHOJI_INVOKE_KEY__";

// The command-call script's text with the command address filled in and the
// placeholder where the key goes; a script without its one place for the address
// cannot be filled in.
runtime::Result<std::string> invocation_script_template();

// `script_template` with its one placeholder replaced by `key`; a template without
// exactly one placeholder cannot be filled in. An empty template gives an empty script.
runtime::Result<std::string> fill_invocation_script(std::string_view script_template, std::string_view key);

// The command-call script as the pages get it, with `key`.
runtime::Result<std::string> fill_invocation_script(std::string_view key);

}
