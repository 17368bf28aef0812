// The shell's command-call script: window.__shoji_internal.invoke(cmd, args, options)
// posts one call to the command scheme and answers the returned promise through the
// continuations named in the call. When the scheme cannot be reached at all, this
// call and every later one go over the message channel "shojiIpc" instead. Every call
// carries this run's invoke key.
(function () {
    "use strict";
    var internal = window.__shoji_internal;
    if (!internal || internal.invoke) return;

    var invokeKey = __SHOJI_INVOKE_KEY__;
    var commandUrl = "shoji-ipc://localhost/";
    var overMessages = false;

    function isBytes(args) {
        return args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    }

    function byteArray(args) {
        return args instanceof ArrayBuffer ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    }

    function continuation(id) {
        return window["_" + id];
    }

    function postMessage(call) {
        var handlers = window.webkit && window.webkit.messageHandlers;
        if (!handlers || !handlers.shojiIpc) {
            continuation(call.error)("the shell's command channel is not available");
            return;
        }
        var message = { cmd: call.cmd, callback: call.callback, error: call.error, headers: call.headers, invokeKey: invokeKey };
        if (isBytes(call.args)) message.bytes = Array.from(byteArray(call.args));
        else message.payload = call.args;
        handlers.shojiIpc.postMessage(JSON.stringify(message));
    }

    function readBody(response) {
        var type = (response.headers.get("content-type") || "").split(";")[0].trim();
        if (type === "application/json") return response.json();
        if (type === "text/plain") return response.text();
        return response.arrayBuffer();
    }

    function postRequest(call) {
        var headers = Object.assign({}, call.headers, {
            "Content-Type": isBytes(call.args) ? "application/octet-stream" : "application/json",
            "Shoji-Invoke-Key": invokeKey,
            "Shoji-Callback": String(call.callback),
            "Shoji-Error": String(call.error)
        });
        var body = isBytes(call.args) ? byteArray(call.args) : JSON.stringify(call.args);
        fetch(commandUrl + encodeURIComponent(call.cmd), { method: "POST", body: body, headers: headers }).then(function (response) {
            var ok = response.headers.get("Shoji-Response") === "ok";
            return readBody(response).then(function (value) {
                continuation(ok ? call.callback : call.error)(value);
            });
        }, function () {
            // No answer came at all: the scheme is out of reach, so the message channel carries the calls.
            overMessages = true;
            postMessage(call);
        }).catch(function (reason) {
            continuation(call.error)(String(reason));
        });
    }

    function invoke(cmd, args, options) {
        return new Promise(function (resolve, reject) {
            var error;
            var callback = internal.transformCallback(function (value) {
                delete window["_" + error];
                resolve(value);
            }, true);
            error = internal.transformCallback(function (value) {
                delete window["_" + callback];
                reject(value);
            }, true);
            var call = {
                cmd: cmd,
                args: args === undefined ? {} : args,
                callback: callback,
                error: error,
                headers: (options && options.headers) || {}
            };
            if (overMessages) postMessage(call);
            else postRequest(call);
        });
    }

    Object.defineProperty(internal, "invoke", { value: invoke });
})();
