// The shell's media mend, in every document after the page-side definitions.
//
// The web view's media backend cannot read from the page scheme: a media element
// whose address is there fails with a source error. The bytes play from a blob: URL,
// so such elements fetch them and play from one, choosing the first source the
// engine can play as the element itself would. Other addresses are left alone.
//
// A media start (the pipeline going from nothing to paused: finding the type,
// building the decoder, opening the sink) can hang the backend when the pipeline is
// torn down meanwhile, by load() or by leaving the page. So the top-level app
// document asks the window before each start and tells it once the start is over,
// each start with a token of its own; the window lets no navigation go on while a
// start is under way, and lets none begin while the page's own navigation is going
// on (see the window's media_start_hold.h). A start the window let begin is begun
// only if the page has not heard since that it is leaving (the window's answer may
// have been given before it let the navigation go): it is asked again instead. Other
// documents (frames) have no key to ask with, and start at once.
//
// A mended element whose page asks for preloading starts soon after the page has
// loaded. Its first play starts it anew: the audio sink's clock runs on while a
// pipeline that has never played waits paused (PulseAudio's client library goes on
// reckoning the time of a stream that was never uncorked), and a resumed first play
// would begin that far into the sound server's stream, heard seconds late or never.
// An element that has played only resumes. One with preload "none", or played
// before its start, starts at its play.
(function () {
    "use strict";
    var internal = window.__shoji_internal;
    if (!internal || internal.mediaMended) return;
    Object.defineProperty(internal, "mediaMended", { value: true });

    var pageScheme = __SHOJI_PAGE_PROTOCOL__;
    var mediaProto = HTMLMediaElement.prototype;
    var nativePlay = mediaProto.play;
    var nativeLoad = mediaProto.load;
    var srcSetter = Object.getOwnPropertyDescriptor(mediaProto, "src").set;
    var records = new WeakMap(); // element -> its Mended record
    var blobs = new Map(); // address -> Promise of { url, type } or null

    // Only the top-level app documents have the key (the command-call script takes it
    // away before the page's scripts run).
    var key = internal.topFrameKey;
    var handlers = window.webkit && window.webkit.messageHandlers;
    var channel = key && handlers && handlers[__SHOJI_MEDIA_START_CHANNEL__];
    var post = channel && channel.postMessage;
    var lastToken = 0;
    var timesLeaving = 0; // how often the page has heard that it is leaving
    var hearingOfLeaving = null; // a promise resolved once this beforeunload is over
    window.addEventListener("beforeunload", function () {
        timesLeaving++;
        // A start asked for by the page's own beforeunload handlers is asked once the
        // event is over, after the window has heard of the navigation's start.
        hearingOfLeaving = afterQueuedTasks().then(function () { hearingOfLeaving = null; });
    }, true);

    // Preloading starts begin one after the other: side by side, each takes longer,
    // and a page that leaves meanwhile waits for them all. The first begins a moment
    // after the page has loaded: a start takes the page's main thread for
    // milliseconds at a time, and the page draws once its pictures are in (a stage's
    // first frame came about 50 ms later with the starts right at load).
    var preloadDelayMs = 300;
    var preloads = new Promise(function (resolve) {
        window.addEventListener("load", function () { setTimeout(resolve, preloadDelayMs); });
    });

    // What the mend knows of one element.
    function Mended(preload) {
        this.preload = preload; // what its page asked it to preload
        this.chosen = null; // Promise of true once it has its address, false when it has none
        this.played = false;
    }

    function onPageScheme(address) {
        return typeof address === "string" && address.indexOf(pageScheme) === 0;
    }

    function resolve(address) {
        try {
            return new URL(address, document.baseURI).href;
        } catch (error) {
            return "";
        }
    }

    // The element's candidates in the order the element would try them.
    function candidates(element) {
        if (element.hasAttribute("src"))
            return [{ address: resolve(element.getAttribute("src")), type: "" }];
        var list = [];
        for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
            if (child.localName === "source" && child.hasAttribute("src"))
                list.push({ address: resolve(child.getAttribute("src")), type: child.getAttribute("type") || "" });
        }
        return list;
    }

    function fetchBlob(address) {
        if (!blobs.has(address)) {
            blobs.set(address, fetch(address).then(function (response) {
                if (!response.ok) return null;
                var type = (response.headers.get("content-type") || "").split(";")[0].trim();
                return response.blob().then(function (blob) {
                    return { url: URL.createObjectURL(blob), type: type };
                });
            }).catch(function () { return null; }));
        }
        return blobs.get(address);
    }

    // Tries the candidates in order; resolves to the address the element plays from,
    // or null when it can play none.
    function choose(element, list, index) {
        if (index >= list.length) return Promise.resolve(null);
        var candidate = list[index];
        if (candidate.type && !element.canPlayType(candidate.type))
            return choose(element, list, index + 1);
        if (!onPageScheme(candidate.address))
            return Promise.resolve(candidate.address);
        return fetchBlob(candidate.address).then(function (blob) {
            if (!blob || (blob.type && !element.canPlayType(blob.type)))
                return choose(element, list, index + 1);
            return blob.url;
        });
    }

    // The element's record, made the first time the mend sees it: the element keeps
    // the preload its page asked for in the record, and preloads nothing until it
    // has an address to preload from.
    function recordOf(element) {
        var record = records.get(element);
        if (!record) {
            record = new Mended(element.hasAttribute("preload") ? element.preload : "none");
            element.preload = "none";
            records.set(element, record);
        }
        return record;
    }

    // Starts the mend of `element` when its sources lie on the page scheme; returns
    // its record, or null when it needs none.
    function mend(element) {
        var record = records.get(element);
        if (record && record.chosen) return record;
        var list = candidates(element);
        if (!list.some(function (candidate) { return onPageScheme(candidate.address); }))
            return null;
        record = recordOf(element);
        record.chosen = choose(element, list, 0).then(function (address) {
            if (!address) return false;
            srcSetter.call(element, address);
            if (record.preload !== "none") preloads = preloads.then(function () { return preload(element, record); });
            return true;
        });
        return record;
    }

    // Resolves once the current task and those queued before it have run.
    function afterQueuedTasks() {
        return new Promise(function (resolve) { setTimeout(resolve, 0); });
    }

    function message(what, token) {
        return { what: what, token: token, key: key };
    }

    // Asks the window whether a start of `kind` ("start" for a play, "preload") may
    // begin; resolves to its token, 0 when there is no window to ask, or null when it
    // may not begin.
    function askToStart(kind) {
        if (!post) return afterQueuedTasks().then(function () { return 0; });
        if (hearingOfLeaving) return hearingOfLeaving.then(function () { return askToStart(kind); });
        var token = ++lastToken;
        var leavingBefore = timesLeaving;
        return post.call(channel, message(kind, token)).then(function (answer) {
            if (answer !== true) return null;
            if (timesLeaving === leavingBefore) return token;
            tellSettled(token);
            return askToStart(kind);
        }, function () { return null; });
    }

    function tellSettled(token) {
        if (post && token) post.call(channel, message("settled", token));
    }

    // Begins a start of `kind` with `begin` once `ready` resolves to true, if the
    // window lets it; `begin` returns a promise settled once the start is over, and the
    // window is told then. Resolves to whether it began.
    function start(kind, ready, begin) {
        return Promise.all([askToStart(kind), ready]).then(function (answers) {
            var token = answers[0];
            if (token === null) return false;
            var begun = answers[1] === true, started = null;
            try {
                if (begun) started = begin();
            } finally {
                Promise.resolve(started).then(null, function () {}).then(function () { tellSettled(token); });
            }
            return begun;
        });
    }

    // Resolves once the element's start is over (the backend has the metadata only
    // once the pipeline is paused, ready to play), has failed or was given up.
    // Setting the address drops the events an earlier load had queued: these are the
    // new load's.
    function startOver(element) {
        return new Promise(function (resolve) {
            var ends = ["loadedmetadata", "error", "abort"];
            function end() {
                ends.forEach(function (type) { element.removeEventListener(type, end); });
                resolve();
            }
            ends.forEach(function (type) { element.addEventListener(type, end); });
        });
    }

    // Starts an element the page has not played yet (a play starts one it has played,
    // and one the window did not let preload). Resolves once the start is over.
    function preload(element, record) {
        if (record.played) return null;
        var over = null;
        return start("preload", Promise.resolve(true), function () {
            if (record.played) return null;
            over = startOver(element);
            element.preload = record.preload;
            return over;
        }).then(function () { return over; });
    }

    mediaProto.play = function () {
        var element = this;
        var record = mend(element);
        if (!record) return nativePlay.call(element);
        var playing = null;
        function begin() {
            // A start under way (before the metadata) is never torn down.
            if (!record.played && element.readyState >= HTMLMediaElement.HAVE_METADATA)
                nativeLoad.call(element);
            record.played = true;
            playing = nativePlay.call(element);
            return playing;
        }
        var asked;
        if (record.played && element.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA) {
            // The element has played (it is paused, or playing), and only resumes. The
            // task that asked for the play, and any navigation it began, ends before this
            // runs; the window lets the navigation go on only after it.
            asked = record.chosen.then(function () {
                begin();
                return true;
            });
        } else {
            asked = start("start", record.chosen, begin);
        }
        return asked.then(function (begun) {
            if (begun) return playing;
            return record.chosen.then(function (found) {
                if (!found)
                    throw new DOMException("The element has no supported sources.", "NotSupportedError");
                throw new DOMException("The page is leaving: nothing starts.", "AbortError");
            });
        });
    };

    // Loading again restarts an element that has played, with nothing started until
    // its next play; one that has not has nothing to restart (an explicit load()
    // would start it).
    mediaProto.load = function () {
        var element = this;
        var record = mend(element);
        if (!record) return nativeLoad.call(element);
        record.chosen.then(function (found) {
            if (!found || !record.played) return;
            element.preload = "none";
            nativeLoad.call(element);
        });
    };

    // Elements in the document's markup preload nothing once their sources are
    // parsed, and fetch their bytes once the page has loaded, unless the page plays
    // or loads them sooner: a preloading element holds the page's load event back
    // until it has started. Elements made later fetch when the page first loads or
    // plays them.
    document.addEventListener("DOMContentLoaded", function () {
        var media = document.querySelectorAll("audio, video");
        for (var i = 0; i < media.length; i++) recordOf(media[i]);
    }, true);
    window.addEventListener("load", function () {
        var media = document.querySelectorAll("audio, video");
        for (var i = 0; i < media.length; i++) mend(media[i]);
    });
})();
