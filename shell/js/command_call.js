// The shell's command-call script: window.__shoji_internal.invoke(cmd, args, options)
// posts one call to the command scheme and answers the returned promise through the
// continuations named in the call. When the scheme cannot be reached at all, the
// calls go over the fallback message channel instead. Every call carries this run's
// invoke key; on the message channel, a call of the top-level document also carries
// the key that only that document is given (the channel drops other documents' calls).
//
// A call is sent once, on one channel, and never again: a request that fails may
// have reached the shell first (a document that leaves, or that document.open
// stops, cancels its loads while their answers are on the way), so its call fails
// instead. Which channel carries a call is settled before it is sent, by a request
// that runs nothing (the scheme answers OPTIONS alone): this document's first call
// asks, and so does the first call after a failed one, and, in a document the
// channel takes no calls of, the first call after a failed ask (a navigation or
// window.stop() may have cut it off).
(function () {
    "use strict";
    var internal = window.__shoji_internal;
    if (!internal || internal.invoke) return;

    // The page's own scripts run after this one and may replace any global. So the
    // functions that see a key are taken now, and every object that holds a key has
    // no prototype, where a getter, setter or toJSON of the page could read it.
    var nativeFetch = window.fetch;
    var stringify = JSON.stringify;
    var encodeName = encodeURIComponent;
    var toText = String;
    var NativeHeaders = window.Headers;
    var appendHeader = NativeHeaders.prototype.append;
    var create = Object.create;
    var ownKeys = Object.keys;
    var apply = Reflect.apply;
    var handlers = window.webkit && window.webkit.messageHandlers;
    var channel = handlers && handlers[__SHOJI_MESSAGE_CHANNEL__];
    var postToChannel = channel && channel.postMessage;

    var invokeKey = __SHOJI_INVOKE_KEY__;
    var topFrameKey = internal.topFrameKey;
    delete internal.topFrameKey;
    var commandUrl = __SHOJI_COMMAND_URL__;
    // Whether the scheme answers: true or false, a promise of that while it is asked,
    // or null when the next call is to ask.
    var schemeAnswers = null;

    function isBytes(args) {
        return args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    }

    function byteArray(args) {
        return args instanceof ArrayBuffer ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    }

    function continuation(id) {
        return window["_" + id];
    }

    // The page's extra headers as texts, each checked by the engine's own rules for a
    // request's headers: one that fetch would refuse throws here.
    function pageHeaders(options) {
        var given = (options && options.headers) || {};
        var names = ownKeys(given);
        var checked = new NativeHeaders();
        var headers = create(null);
        for (var i = 0; i < names.length; i++) {
            var value = toText(given[names[i]]);
            apply(appendHeader, checked, [names[i], value]);
            headers[names[i]] = value;
        }
        return headers;
    }

    // What the call sends, the same on both channels: the name percent-encoded, the
    // arguments as bytes or as JSON text, the checked headers. A value that the scheme
    // cannot carry (a lone surrogate in the name or in a header) throws here, before
    // anything is sent, so it rejects the call alike on both channels instead of
    // making a message unreadable or the scheme look out of reach. Arguments that the
    // host's JSON reader refuses are sent as they are, and the host refuses them.
    function prepare(cmd, args, options) {
        if (args === undefined) args = {};
        var call = create(null);
        call.name = encodeName(cmd);
        call.bytes = isBytes(args) ? byteArray(args) : null;
        call.json = call.bytes ? undefined : stringify(args);
        call.headers = pageHeaders(options);
        return call;
    }

    function postMessage(call) {
        if (!channel) {
            continuation(call.error)("the shell's command channel is not available");
            return;
        }
        var message = create(null);
        message.cmd = call.name;
        message.callback = call.callback;
        message.error = call.error;
        message.headers = call.headers;
        message.invokeKey = invokeKey;
        if (topFrameKey) message.topFrameKey = topFrameKey;
        if (call.bytes) message.bytes = Array.from(call.bytes);
        else message.payload = call.json;
        apply(postToChannel, channel, [stringify(message)]);
    }

    function readBody(response) {
        var type = (response.headers.get("content-type") || "").split(";")[0].trim();
        if (type === "application/json") return response.json();
        if (type === "text/plain") return response.text();
        return response.arrayBuffer();
    }

    function postRequest(call) {
        var headers = create(null);
        var names = ownKeys(call.headers);
        for (var i = 0; i < names.length; i++) headers[names[i]] = call.headers[names[i]];
        headers["Content-Type"] = call.bytes ? "application/octet-stream" : "application/json";
        headers[__SHOJI_INVOKE_KEY_HEADER__] = invokeKey;
        headers[__SHOJI_CALLBACK_HEADER__] = String(call.callback);
        headers[__SHOJI_ERROR_HEADER__] = String(call.error);
        var init = create(null);
        init.method = "POST";
        init.body = call.bytes || call.json;
        init.headers = headers;
        nativeFetch(commandUrl + call.name, init).then(function (response) {
            var ok = response.headers.get(__SHOJI_RESPONSE_HEADER__) === "ok";
            return readBody(response).then(function (value) {
                continuation(ok ? call.callback : call.error)(value);
            });
        }, function (reason) {
            // Whether the scheme still answers is asked again before the next call is sent.
            if (schemeAnswers === true) schemeAnswers = null;
            throw reason;
        }).catch(function (reason) {
            continuation(call.error)("the command call got no answer: " + String(reason));
        });
    }

    function askScheme() {
        var init = create(null);
        init.method = "OPTIONS";
        var asking = nativeFetch(commandUrl, init).then(function () { return true; }, function () { return false; });
        schemeAnswers = asking;
        asking.then(function (answers) {
            if (schemeAnswers === asking) schemeAnswers = answers || topFrameKey ? answers : null;
        });
    }

    function sendOn(schemeAnswered, call) {
        if (schemeAnswered) postRequest(call);
        else postMessage(call);
    }

    // At once when it is known whether the scheme answers, else once it has been asked.
    function send(call) {
        if (schemeAnswers === null) askScheme();
        if (schemeAnswers === true || schemeAnswers === false) {
            sendOn(schemeAnswers, call);
            return;
        }
        schemeAnswers.then(function (answers) {
            sendOn(answers, call);
        }).catch(function (reason) {
            continuation(call.error)(String(reason));
        });
    }

    function invoke(cmd, args, options) {
        return new Promise(function (resolve, reject) {
            var call = prepare(cmd, args, options);
            var error;
            var callback = internal.transformCallback(function (value) {
                delete window["_" + error];
                resolve(value);
            }, true);
            error = internal.transformCallback(function (value) {
                delete window["_" + callback];
                reject(value);
            }, true);
            call.callback = callback;
            call.error = error;
            try {
                send(call);
            } catch (reason) {
                // Posting on the message channel throws at once where it cannot carry
                // the call: it fails as one that fails later does, its continuations gone.
                continuation(error)(reason);
            }
        });
    }

    Object.defineProperty(internal, "invoke", { value: invoke });
})();
