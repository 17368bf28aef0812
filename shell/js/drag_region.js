// The shell's drag-region script: a press of the first mouse button on an element
// marked data-shoji-drag-region moves the window; a double click there toggles
// maximisation.
(function () {
    "use strict";
    var attribute = "data-shoji-drag-region";

    function invoke(command) {
        var internal = window.__shoji_internal;
        if (internal && typeof internal.invoke === "function")
            internal.invoke(command, {}).catch(function () { });
    }

    document.addEventListener("mousedown", function (event) {
        if (event.button !== 0 || !(event.target instanceof Element)) return;
        if (!event.target.hasAttribute(attribute)) return;
        event.preventDefault();
        event.stopImmediatePropagation();
        invoke(event.detail === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging");
    });
})();
