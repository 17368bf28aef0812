/* The smallest WebKitGTK program that shows the game's title page: one window, one
 * web view, the page's files read into memory at start and served through a custom
 * scheme. The start-up benchmark compares the program with it.
 *
 *   minimal-webview FOLDER [never|always] [PAGE]
 */

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

/* Reads every regular file under FOLDER into the table, then shows one window whose web view loads
   those files through the "bench" scheme, each request answered from memory. load_folder fills the
   table completely before GTK starts, and on_request only looks things up in it. A second argument
   of exactly "always" turns hardware acceleration on; "never", any other word or no word turns it
   off. */
static GHashTable* files; /* path -> GBytes */

/* Walks the tree depth first, with below the path relative to root ("" at the top). A folder that
   cannot be opened or a file that cannot be read is skipped without a message, so the page may
   lack it. */
static void load_folder(char const* root, char const* below)
{
    g_autofree char* folder = g_build_filename(root, below, NULL);
    g_autoptr(GDir) dir = g_dir_open(folder, 0, NULL);
    if (!dir)
        return;
    char const* name;
    while ((name = g_dir_read_name(dir))) {
        /* At the top level below is empty, so the name is used alone; prepending "/" here would
           give keys like "//img/a.png". */
        g_autofree char* relative = *below ? g_strconcat(below, "/", name, NULL) : g_strdup(name);
        g_autofree char* path = g_build_filename(root, relative, NULL);
        if (g_file_test(path, G_FILE_TEST_IS_DIR)) {
            load_folder(root, relative);
            continue;
        }
        char* contents;
        gsize length;
        /* The file "img/a.png" under root becomes the key "/img/a.png", which is the form the
           request path takes. */
        if (g_file_get_contents(path, &contents, &length, NULL))
            g_hash_table_insert(files, g_strconcat("/", relative, NULL), g_bytes_new_take(contents, length));
    }
}

/* The first suffix that matches wins. For example, "/index.html" gets "text/html", and an unlisted
   ".svg" gets "application/octet-stream". */
static char const* content_type(char const* path)
{
    static char const* const types[][2] = {
        { ".html", "text/html" }, { ".js", "text/javascript" }, { ".css", "text/css" }, { ".png", "image/png" },
        { ".jpg", "image/jpeg" }, { ".ogg", "audio/ogg" }, { ".mp3", "audio/mpeg" },
    };
    for (gsize i = 0; i < G_N_ELEMENTS(types); ++i) {
        if (g_str_has_suffix(path, types[i][0]))
            return types[i][1];
    }
    return "application/octet-stream";
}

static void on_request(WebKitURISchemeRequest* request, gpointer unused)
{
    (void)unused;
    char const* path = webkit_uri_scheme_request_get_path(request);
    GBytes* bytes = g_hash_table_lookup(files, path);
    if (!bytes) {
        g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path);
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, (gint64)g_bytes_get_size(bytes), content_type(path));
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        g_printerr("usage: minimal-webview FOLDER [never|always] [PAGE]\n");
        return 2;
    }
    files = g_hash_table_new(g_str_hash, g_str_equal);
    load_folder(argv[1], "");
    gboolean gpu = argc > 2 && g_str_equal(argv[2], "always");
    g_autofree char* start = g_strconcat("bench://localhost/", argc > 3 ? argv[3] : "index.html", NULL);

    gtk_init(&argc, &argv);
    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_register_uri_scheme(context, "bench", on_request, NULL, NULL);
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bench");

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings,
        gpu ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    GtkWidget* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, NULL);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "minimal webview");
    gtk_window_set_default_size(GTK_WINDOW(window), 1700, 810);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), start);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
