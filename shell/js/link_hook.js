// The link plugin's hook: a click on a link meant for a new window with a web, mail
// or telephone address goes to the system's opener instead of the web view.
"use strict";
var prefixes = ["http://", "https://", "mailto:", "tel:"];

// The link the engine follows for the click: the first link on the event's path, which
// reaches into open shadow trees where the target seen from the body stops at their
// host. ":any-link" is an a or area element with an address, or an SVG link.
function clickedLink(event) {
    var path = event.composedPath();
    for (var index = 0; index < path.length; ++index) {
        var node = path[index];
        if (node.matches && node.matches(":any-link")) return node;
    }
    return null;
}

function onClick(event) {
    var link = clickedLink(event);
    if (!link) return;
    var href = link.href; // an SVG link's is no string and is left alone
    var known = typeof href === "string" && prefixes.some(function (prefix) { return href.indexOf(prefix) === 0; });
    // Target names are compared without regard to case, as the engine compares them.
    if (!known || link.target.toLowerCase() !== "_blank") return;
    event.preventDefault();
    // The answer is never looked at.
    window.__shoji_internal.invoke("plugin:shell|open", { path: href }).catch(function () { });
}

function install() {
    if (document.body) document.body.addEventListener("click", onClick);
}

if (document.readyState === "complete" || document.readyState === "interactive") install();
else window.addEventListener("DOMContentLoaded", install, true);
