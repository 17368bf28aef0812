#include <shoji/app_builder.h>

#include "app.h"

#include <runtime/process.h>

#include <gtk/gtk.h>

namespace shoji {

runtime::Result<void> build_and_run_app(AppBuilder builder, AppContext context)
{
    auto app = std::make_unique<gtk::App>(std::move(builder), std::move(context));
    TRY(app->build());
    // Without the JavaScript engine's JIT the web process stays flat as pages come and
    // go (with it, code compiled for pages left behind keeps it growing); the pages'
    // scripts are small. Set while this is the only thread, before the web process
    // that inherits it starts; a value set by whoever started the program is kept.
    g_setenv("JSC_useJIT", "false", FALSE);
    if (!gtk_init_check(nullptr, nullptr))
        return runtime::Error("GtkInit(\"cannot open the display\")", "GTK cannot open the display");

    int exit_code = app->run();
    app->send_event(AppEvent { AppEvent::Kind::Exit, exit_code });
    app.reset();
    runtime::exit_process(exit_code);
}

}
