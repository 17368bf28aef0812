// The shell's core page script: callbacks that native code can call back by number
// (the command channel's answers name their continuation this way).
(function () {
    "use strict";
    var internal = window.__shoji_internal;
    if (!internal || internal.transformCallback) return;

    function randomId() {
        var words = new Uint32Array(1);
        window.crypto.getRandomValues(words);
        return words[0];
    }

    // Registers `callback` under a fresh number as window["_" + number] and returns
    // the number; a `once` callback removes itself when called.
    function transformCallback(callback, once) {
        var id = randomId();
        while (Object.prototype.hasOwnProperty.call(window, "_" + id)) id = randomId();
        var property = "_" + id;
        Object.defineProperty(window, property, {
            value: function (result) {
                if (once) delete window[property];
                return callback && callback(result);
            },
            writable: false,
            configurable: true
        });
        return id;
    }

    Object.defineProperty(internal, "transformCallback", { value: transformCallback });
})();
