    // The web view's media backend cannot read from the page scheme: a media element
    // whose address is there fails with a source error. The bytes play from a blob:
    // URL, so such elements fetch them and play from one, choosing the first source
    // the engine can play as the element itself would. Other addresses are left alone.
    //
    // The media backend can hang when a pipeline that is still starting up (from
    // nothing to paused: finding the type, building the decoder, opening the sink) is
    // torn down, by load() or by leaving the page. So the page tells the window of
    // each start, as the play is asked for or the preloading begins, and once it is
    // over; the window lets no navigation go on while a start is under way. The
    // window answers each start in turn with the navigations: one told of after the
    // window let a navigation go is answered once the page is leaving, and then
    // nothing starts.
    //
    // A mended element whose page asks for preloading starts its pipeline soon after
    // the page has loaded. Its first play starts the pipeline anew: the audio sink's
    // clock runs on while a pipeline that has never played waits paused (PulseAudio's
    // client library interpolates the time of a stream that was never uncorked), and
    // a resumed first play would begin that far into the sound server's stream, heard
    // seconds late or never. A pipeline that has played only resumes. One with preload
    // "none", or played before its pipeline has started, starts it at its play.
    var pageScheme = __SHOJI_PAGE_PROTOCOL__;
    var mediaProto = HTMLMediaElement.prototype;
    var nativePlay = mediaProto.play;
    var nativeLoad = mediaProto.load;
    var srcSetter = Object.getOwnPropertyDescriptor(mediaProto, "src").set;
    var mended = new WeakMap(); // element -> Promise of true once it plays from its chosen address, false when none
    var played = new WeakSet(); // mended elements the page has played
    var preloads = new WeakMap(); // element -> the preload its page asked for
    var blobs = new Map(); // address -> Promise of { url, type } or null
    var leaving = false; // the page is going: nothing starts any more
    var startChannel = window.webkit && window.webkit.messageHandlers
        && window.webkit.messageHandlers[__SHOJI_SOUND_CHANNEL__];
    var postToWindow = startChannel && startChannel.postMessage;
    // Preloading pipelines start one after the other: started side by side, each
    // takes longer, and a page that leaves meanwhile waits for them all. The first
    // starts a moment after the page has loaded: a start takes the page's main thread
    // for milliseconds at a time, and the page draws once its pictures are in (a
    // stage's first frame came about 50 ms later with the starts right at load).
    var prerollDelayMs = 300;
    var prerolls = new Promise(function (resolve) {
        window.addEventListener("load", function () { setTimeout(resolve, prerollDelayMs); });
    });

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

    // What the page asked the element to preload, kept once the element is made to
    // preload nothing until it has an address to preload from.
    function preloadAskedFor(element) {
        if (!preloads.has(element)) {
            preloads.set(element, element.hasAttribute("preload") ? element.preload : "none");
            element.preload = "none";
        }
        return preloads.get(element);
    }

    // Starts the mend of `element` when its sources lie on the page scheme; returns
    // the state, or null when the element needs none.
    function mend(element) {
        var state = mended.get(element);
        if (state) return state;
        var list = candidates(element);
        if (!list.some(function (candidate) { return onPageScheme(candidate.address); }))
            return null;
        var preload = preloadAskedFor(element);
        state = choose(element, list, 0).then(function (address) {
            if (!address) return false;
            srcSetter.call(element, address);
            if (preload !== "none") prerolls = prerolls.then(function () { return preroll(element, preload); });
            return true;
        });
        mended.set(element, state);
        return state;
    }

    // Starts the pipeline of an element the page has not played yet, unless the page
    // is going (a play starts the pipeline of one it has played). Resolves once the
    // start is over.
    function preroll(element, preload) {
        if (leaving || played.has(element)) return null;
        var started = null;
        return startPipeline(Promise.resolve(true), function () {
            if (played.has(element)) return null;
            started = pipelineStarted(element);
            element.preload = preload;
            return started;
        }).then(function () { return started; });
    }

    // Resolves once the current task and those queued before it have run.
    function afterQueuedTasks() {
        return new Promise(function (resolve) { setTimeout(resolve, 0); });
    }

    function tellWindow(what) {
        return postToWindow ? postToWindow.call(startChannel, what) : afterQueuedTasks().then(function () { return true; });
    }

    // Tells the window of a start at once, and starts the pipeline with `begin` once
    // `ready` resolves to true, if the window has let it and the page is not leaving.
    // `begin` returns a promise settled once the start is over, and the window is
    // told then. Resolves to whether it began.
    function startPipeline(ready, begin) {
        var allowed = tellWindow("start").then(function (answer) { return answer === true; }, function () { return false; });
        return Promise.all([allowed, ready]).then(function (answers) {
            if (!answers[0]) return false;
            var begun = answers[1] === true && !leaving, start = null;
            try {
                if (begun) start = begin();
            } finally {
                Promise.resolve(start).then(null, function () {}).then(function () { tellWindow("settled"); });
            }
            return begun;
        });
    }

    // Resolves once the element's pipeline has started (the backend has the metadata
    // only once the pipeline is paused, ready to play), has failed or was given up.
    // Setting the address drops the events an earlier load had queued: these are the
    // new load's.
    function pipelineStarted(element) {
        return new Promise(function (resolve) {
            var ends = ["loadedmetadata", "error", "abort"];
            function end() {
                ends.forEach(function (type) { element.removeEventListener(type, end); });
                resolve();
            }
            ends.forEach(function (type) { element.addEventListener(type, end); });
        });
    }

    mediaProto.play = function () {
        var element = this;
        var state = mend(element);
        if (!state) return nativePlay.call(element);
        var playing = null;
        function begin() {
            if (!played.has(element) && element.readyState >= HTMLMediaElement.HAVE_METADATA)
                nativeLoad.call(element);
            played.add(element);
            playing = nativePlay.call(element);
            return playing;
        }
        var asked;
        if (played.has(element) && element.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA) {
            // The pipeline has played (it is paused, or playing), and only resumes. The
            // task that asked for the play, and any navigation it began, ends before this
            // runs; the window lets the navigation go on only after it.
            asked = state.then(function () {
                if (leaving) return false;
                begin();
                return true;
            });
        } else {
            asked = startPipeline(state, begin);
        }
        return asked.then(function (begun) {
            if (begun) return playing;
            return state.then(function (found) {
                if (!found)
                    throw new DOMException("The element has no supported sources.", "NotSupportedError");
                // The page is going away: its sound ends with it.
                return new Promise(function () {});
            });
        });
    };

    // Loading again restarts an element that has played, with no pipeline until its
    // next play starts one; one that has not has nothing to restart (an explicit
    // load() would start its pipeline).
    mediaProto.load = function () {
        var element = this;
        var state = mend(element);
        if (!state) return nativeLoad.call(element);
        state.then(function (found) {
            if (!found || !played.has(element)) return;
            element.preload = "none";
            nativeLoad.call(element);
        });
    };

    window.addEventListener("beforeunload", function () { leaving = true; }, true);
    window.addEventListener("pagehide", function () { leaving = true; }, true);
    // A page shown again from the page cache is staying after all.
    window.addEventListener("pageshow", function (event) {
        if (event.persisted) leaving = false;
    }, true);

    // Elements in the document's markup preload nothing once their sources are
    // parsed, and fetch their bytes once the page has loaded, unless the page plays
    // or loads them sooner: a preloading element holds the page's load event back
    // until its pipeline is paused. Elements made later fetch when the page first
    // loads or plays them.
    document.addEventListener("DOMContentLoaded", function () {
        var media = document.querySelectorAll("audio, video");
        for (var i = 0; i < media.length; i++) preloadAskedFor(media[i]);
    }, true);
    window.addEventListener("load", function () {
        var media = document.querySelectorAll("audio, video");
        for (var i = 0; i < media.length; i++) mend(media[i]);
    });
