#pragma once

#include "gref_ptr.h"

#include <shoji/icon.h>

#include <runtime/result.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace shoji::gtk {

// The icon as a pixbuf (the pixels are copied); refused when the picture's size
// and byte count disagree.
runtime::Result<GRefPtr<GdkPixbuf>> make_window_icon(IconImage const& icon);

}
