#include <shoji/app_builder.h>

#include "app.h"

#include "core/web_process_environment.h"

#include <runtime/exit.h>

#include <gtk/gtk.h>

namespace shoji {

runtime::Result<void> build_and_run_app(AppBuilder builder, AppContext context)
{
    auto app = std::make_unique<gtk::App>(std::move(builder), std::move(context));
    TRY(app->build());
    // Set while this is the only thread, before the web process that inherits them starts.
    add_web_process_variables();
    if (!gtk_init_check(nullptr, nullptr))
        return runtime::Error("GtkInit(\"cannot open the display\")", "GTK cannot open the display");

    app->run();
    // Nothing ends the run with another status: every failure has travelled out of run().
    app->send_event(AppEvent { AppEvent::Kind::Exit, 0 });
    app.reset();
    runtime::exit_process(0);
}

}
