    // The web view's media backend cannot read from the page scheme: a media element
    // whose address is there fails with a source error. The bytes play from a blob:
    // URL, so such elements fetch them and play from one, choosing the first source
    // the engine can play as the element itself would. Other addresses are left alone.
    //
    // The media backend can hang when a pipeline that is still starting up is torn
    // down (by load() or by leaving the page), which happens easily on a cold start.
    // So a mended element starts no pipeline before the page plays it: its bytes are
    // fetched at once (that is its preloading), and it gets its blob: address with
    // preload "none". A page may play a sound and leave at once (the title page does):
    // the shell holds each navigation until soundsStarted() settles, once every play
    // the page has asked for so far is playing or has failed, so that no pipeline is
    // still starting up when the page goes. A play asked for once the page is leaving
    // is not started at all.
    var pageScheme = __SHOJI_PAGE_PROTOCOL__;
    var mediaProto = HTMLMediaElement.prototype;
    var nativePlay = mediaProto.play;
    var nativeLoad = mediaProto.load;
    var srcSetter = Object.getOwnPropertyDescriptor(mediaProto, "src").set;
    var mended = new WeakMap(); // element -> Promise of true once it plays from its chosen address, false when none
    var played = new WeakSet(); // mended elements the page has played
    var starting = new Set(); // a promise a play asked for, settled once it plays or fails
    var notStarted = {}; // what a play asked for as the page leaves comes to
    var blobs = new Map(); // address -> Promise of { url, type } or null
    var leaving = false;

    function onPageScheme(address) {
        return typeof address === "string" && address.indexOf(pageScheme) === 0;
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

    function resolve(address) {
        try {
            return new URL(address, document.baseURI).href;
        } catch (error) {
            return "";
        }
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

    // Starts the mend of `element` when its sources lie on the page scheme; returns
    // the state, or null when the element needs none.
    function mend(element) {
        var state = mended.get(element);
        if (state) return state;
        var list = candidates(element);
        if (!list.some(function (candidate) { return onPageScheme(candidate.address); }))
            return null;
        state = choose(element, list, 0).then(function (address) {
            if (!address) return false;
            element.preload = "none";
            srcSetter.call(element, address);
            return true;
        });
        mended.set(element, state);
        return state;
    }

    // Resolves once the current task and those queued before it have run, so that a
    // navigation the page has just started shows as `leaving`.
    function afterQueuedTasks() {
        return new Promise(function (resolve) { setTimeout(resolve, 0); });
    }

    function awaitStart(play) {
        var settled = play.then(function () {}, function () {});
        starting.add(settled);
        settled.then(function () { starting.delete(settled); });
    }

    mediaProto.play = function () {
        var element = this;
        var state = mend(element);
        if (!state) return nativePlay.call(element);
        var play = state.then(function (playable) {
            if (!playable)
                throw new DOMException("The element has no supported sources.", "NotSupportedError");
            return afterQueuedTasks();
        }).then(function () {
            if (leaving) return notStarted;
            played.add(element);
            return nativePlay.call(element);
        });
        awaitStart(play);
        return play.then(function (result) {
            // The page is going away: its sound ends with it.
            return result === notStarted ? new Promise(function () {}) : result;
        });
    };

    Object.defineProperty(window.__shoji_internal, "soundsStarted", {
        value: function () {
            return Promise.all(Array.from(starting)).then(function () { return null; });
        },
        enumerable: false,
        configurable: false,
        writable: false
    });

    // Loading again restarts an element that has played; one that has not has
    // nothing to restart (an explicit load() would start its pipeline).
    mediaProto.load = function () {
        var element = this;
        var state = mend(element);
        if (!state) return nativeLoad.call(element);
        state.then(function (playable) {
            if (playable && played.has(element)) nativeLoad.call(element);
        });
    };

    window.addEventListener("beforeunload", function () { leaving = true; }, true);
    window.addEventListener("pagehide", function () { leaving = true; }, true);
    window.addEventListener("pageshow", function () { leaving = false; }, true);

    // Elements in the document's markup start fetching once their sources are parsed;
    // elements made later do when the page first loads or plays them.
    document.addEventListener("DOMContentLoaded", function () {
        var media = document.querySelectorAll("audio, video");
        for (var i = 0; i < media.length; i++) mend(media[i]);
    }, true);
