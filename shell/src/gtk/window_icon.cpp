/*
 * Validates an icon image, then builds a GdkPixbuf from its RGBA bytes: 8 bits per channel, with
 * alpha, and rows of width times four bytes.
 */
#include "window_icon.h"

namespace shoji::gtk {

runtime::Result<GRefPtr<GdkPixbuf>> make_window_icon(IconImage const& icon)
{
    TRY(validate_window_icon(icon));
    auto pixels = icon.rgba();
    g_autoptr(GBytes) bytes = g_bytes_new(pixels.data(), pixels.size());
    // Stride example: a 32-pixel-wide icon has rows of 32 × 4 = 128 bytes.
    auto* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width()),
        int(icon.height()), int(icon.width()) * 4);
    if (!pixbuf)
        return runtime::Error::from_message("the window icon could not be made into a picture");
    return GRefPtr<GdkPixbuf>::adopt(pixbuf);
}

}
