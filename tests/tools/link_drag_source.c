/* link-drag-source: a window titled "link drag source" that offers ADDRESS to a drag
 * started on it with the first button, as another program's link does: as
 * text/uri-list and as text/plain. Prints one line for each step of a drag
 * ("begin", "data TARGET", "delete" when the drop's taker asks it to delete what
 * was dragged, as a move does, "failed", "end") and ends when its window is closed.
 *
 *   link-drag-source ADDRESS
 */

#include <gtk/gtk.h>

#include <stdio.h>

enum { TARGET_URI_LIST, TARGET_TEXT };

static void say(char const* line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

static void on_drag_begin(GtkWidget* widget, GdkDragContext* context, gpointer data)
{
    (void)widget, (void)context, (void)data;
    say("begin");
}

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* selection, guint target,
    guint time, gpointer address)
{
    (void)widget, (void)context, (void)time;
    if (target == TARGET_URI_LIST) {
        char* uris[] = { address, NULL };
        gtk_selection_data_set_uris(selection, uris);
        say("data text/uri-list");
    } else {
        gtk_selection_data_set_text(selection, address, -1);
        say("data text/plain");
    }
}

static void on_drag_data_delete(GtkWidget* widget, GdkDragContext* context, gpointer data)
{
    (void)widget, (void)context, (void)data;
    say("delete");
}

static gboolean on_drag_failed(GtkWidget* widget, GdkDragContext* context, GtkDragResult result, gpointer data)
{
    (void)widget, (void)context, (void)result, (void)data;
    say("failed");
    return TRUE; /* no animation back to the source */
}

static void on_drag_end(GtkWidget* widget, GdkDragContext* context, gpointer data)
{
    (void)widget, (void)context, (void)data;
    say("end");
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc != 2) {
        fputs("usage: link-drag-source ADDRESS\n", stderr);
        return 2;
    }
    GtkTargetEntry targets[] = {
        { "text/uri-list", 0, TARGET_URI_LIST },
        { "text/plain", 0, TARGET_TEXT },
        { "UTF8_STRING", 0, TARGET_TEXT },
    };
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "link drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(area), gtk_label_new(argv[1]));
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, G_N_ELEMENTS(targets),
        GDK_ACTION_COPY | GDK_ACTION_LINK | GDK_ACTION_MOVE);
    g_signal_connect(area, "drag-begin", G_CALLBACK(on_drag_begin), NULL);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), argv[1]);
    g_signal_connect(area, "drag-data-delete", G_CALLBACK(on_drag_data_delete), NULL);
    g_signal_connect(area, "drag-failed", G_CALLBACK(on_drag_failed), NULL);
    g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
