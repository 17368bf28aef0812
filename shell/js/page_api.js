// The shell's page API: window.shoji, through which a page calls the shell's
// commands. The command-call script (window.__shoji_internal) carries the calls.
(function () {
    "use strict";
    if (window.shoji) return;

    function invoke(cmd, args) {
        var internal = window.__shoji_internal;
        if (!internal || typeof internal.invoke !== "function")
            return Promise.reject("the shell's command channel is not available");
        return internal.invoke(cmd, args === undefined ? {} : args);
    }

    Object.defineProperty(window, "shoji", {
        value: { invoke: invoke },
        enumerable: true,
        configurable: false,
        writable: false
    });
})();
