// The shell's page API: window.shoji, through which a page calls the commands that
// the shell answers. The command-call script (window.__shoji_internal.invoke)
// carries the calls.
(function () {
    "use strict";
    if (window.shoji) return;

    function internal() {
        return window.__shoji_internal || {};
    }

    // Calls `cmd` with `args` (an object, or bytes as an ArrayBuffer or a typed
    // array); the promise settles with the command's answer or its error.
    function invoke(cmd, args, options) {
        var call = internal().invoke;
        if (typeof call !== "function")
            return Promise.reject("the shell's command channel is not available");
        return call(cmd, args === undefined ? {} : args, options);
    }

    function command(plugin, name) {
        return function (args) {
            return invoke("plugin:" + plugin + "|" + name, args);
        };
    }

    var app = Object.freeze({
        getName: command("app", "name"),
        getVersion: command("app", "version"),
        getIdentifier: command("app", "identifier"),
        getShojiVersion: command("app", "shoji_version")
    });

    // A window's queries by the page's name for them and the command's.
    var windowQueries = {
        title: "title",
        innerSize: "inner_size",
        outerSize: "outer_size",
        innerPosition: "inner_position",
        outerPosition: "outer_position",
        scaleFactor: "scale_factor",
        isVisible: "is_visible",
        isFocused: "is_focused",
        isResizable: "is_resizable",
        isDecorated: "is_decorated",
        isClosable: "is_closable",
        isMaximized: "is_maximized",
        isMinimized: "is_minimized",
        isFullscreen: "is_fullscreen",
        toggleMaximize: "internal_toggle_maximize"
    };

    function ShojiWindow(label) {
        this.label = label;
        Object.freeze(this);
    }
    Object.keys(windowQueries).forEach(function (name) {
        ShojiWindow.prototype[name] = function () {
            return invoke("plugin:window|" + windowQueries[name], { label: this.label });
        };
    });

    function getCurrentWindow() {
        var metadata = internal().metadata;
        return new ShojiWindow(metadata && metadata.currentWindow ? metadata.currentWindow.label : "main");
    }

    function getAllWindows() {
        return invoke("plugin:window|get_all_windows").then(function (labels) {
            return labels.map(function (label) { return new ShojiWindow(label); });
        });
    }

    var windowApi = Object.freeze({
        Window: ShojiWindow,
        getCurrentWindow: getCurrentWindow,
        getAllWindows: getAllWindows
    });

    Object.defineProperty(window, "shoji", {
        value: { invoke: invoke, app: app, window: windowApi },
        enumerable: true,
        configurable: false,
        writable: false
    });
})();
