#pragma once

#include <runtime/fatal.h>

#include <glib-object.h>

namespace shoji::gtk {

// Release functions for C++ objects handed to GLib as user data.
template<typename T>
void delete_owned(gpointer data)
{
    runtime::guarded("delete_owned", [&] { delete static_cast<T*>(data); });
}

template<typename T>
void delete_owned_closure_data(gpointer data, GClosure*)
{
    delete_owned<T>(data);
}

}
