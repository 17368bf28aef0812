#pragma once

#include <webkit2/webkit2.h>

namespace shoji::gtk {

// Lets the navigation of `decision` go on once the page in `view` reports that every
// play it has asked for is playing or has failed, or after at most a second.
// A page may start a sound and leave at once; tearing down a media pipeline that is
// still starting up can hang the media backend for good.
void use_once_sounds_started(WebKitWebView* view, WebKitPolicyDecision* decision);

}
