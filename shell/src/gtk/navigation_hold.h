#pragma once

// A media pipeline torn down while it is still starting up can hang the media backend
// for good, and a page's navigation tears down all of its pipelines. So the page's
// script asks the window before it starts one ("start", answered true when it may)
// and tells it once the start is over ("settled"), and the window lets no navigation
// of the page go on while a start is under way. Asking orders each start against the
// navigations: a start asked for after the window let one go gets its answer after
// the page has heard that it is leaving, and then starts nothing.

#include <webkit2/webkit2.h>

#include <memory>

namespace shoji::gtk {

// The starts under way in one view's page, as the page reports them.
class SoundStarts;

// Listens for `view`'s page on the sound-start channel of the view's content manager.
std::shared_ptr<SoundStarts> watch_sound_starts(WebKitWebView* view);

// Lets the navigation of `decision` go on at once when no start is under way, else
// once none is, or once the hold's time limit has run out (a few seconds). While a
// navigation is held, the page is let start nothing more.
void use_once_sounds_started(SoundStarts& starts, WebKitPolicyDecision* decision);

// The view holds a new document, or its web process is gone: the starts of the page
// before are over, reported or not.
void forget_sound_starts(SoundStarts& starts);

}
