// The link plugin's page API: window.shoji.shell. Defines nothing when the shell's
// page API is missing.
(function () {
    "use strict";
    if (!window.shoji) return;

    function open(path, openWith) {
        return window.shoji.invoke("plugin:shell|open", { path: path, "with": openWith });
    }

    Object.defineProperty(window.shoji, "shell", {
        value: Object.freeze({ open: open }),
        enumerable: true,
        configurable: false,
        writable: false
    });
})();
