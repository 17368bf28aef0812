// The shell's page-side definitions, the first script of every page: the object
// window.__shoji_internal that the later shell scripts fill in.
(function () {
    "use strict";
    if (window.__shoji_internal) return;

    Object.defineProperty(window, "__shoji_internal", {
        value: {},
        enumerable: false,
        configurable: false,
        writable: false
    });
})();
