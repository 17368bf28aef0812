#pragma once

#include "gref_ptr.h"

#include <jsc/jsc.h>

#include <optional>
#include <string>

namespace shoji::gtk {

// The string property `name` of a message a page posted; nothing when the message is
// no object or the property is no string.
inline std::optional<std::string> string_property(JSCValue* message, char const* name)
{
    if (!jsc_value_is_object(message))
        return std::nullopt;
    auto value = GRefPtr<JSCValue>::adopt(jsc_value_object_get_property(message, name));
    if (!jsc_value_is_string(value.get()))
        return std::nullopt;
    g_autofree char* text = jsc_value_to_string(value.get());
    return std::string(text ? text : "");
}

}
