#pragma once

#include <runtime/fatal.h>

#include <glib-object.h>

#include <memory>

namespace shoji::gtk {

// User data of a C callback, owned by the callback's registration. `give` hands the
// object over as the user data, and the registration's destroy notify (`destroy`,
// or `destroy_closure` for a signal) deletes it once GLib lets the callback go. A
// callback that GLib calls exactly once and without a destroy notify (the ready
// callback of an asynchronous call) takes the object back with `take` instead. Every
// callback reads its user data through `of`, also one given an object that outlives
// it and that nothing destroys (the App).
template<typename T>
struct CallbackData {
    [[nodiscard]] static gpointer give(std::unique_ptr<T> data) { return data.release(); }
    static T& of(gpointer data) { return *static_cast<T*>(data); }
    static std::unique_ptr<T> take(gpointer data) { return std::unique_ptr<T>(static_cast<T*>(data)); }

    static void destroy(gpointer data)
    {
        runtime::guarded("on_callback_data_destroy", [&] { take(data).reset(); });
    }
    static void destroy_closure(gpointer data, GClosure*) { destroy(data); }
};

// Connects `callback` to `signal` of `instance` with `data` as its user data, which
// the connection owns.
template<typename T>
void connect_signal(gpointer instance, char const* signal, GCallback callback, std::unique_ptr<T> data)
{
    g_signal_connect_data(instance, signal, callback, CallbackData<T>::give(std::move(data)),
        CallbackData<T>::destroy_closure, GConnectFlags(0));
}

}
