// The link plugin's hook: a click on a link meant for a new window with a web, mail
// or telephone address goes to the system's opener instead of the web view.
"use strict";
var prefixes = ["http://", "https://", "mailto:", "tel:"];

function onClick(event) {
    var element = event.target;
    while (element && !(element.matches && element.matches("a")))
        element = element.parentElement;
    if (!element) return;
    var href = element.href; // an SVG link's is no string and is left alone
    var known = typeof href === "string" && prefixes.some(function (prefix) { return href.indexOf(prefix) === 0; });
    if (!known || element.target !== "_blank") return;
    event.preventDefault();
    // The answer is never looked at.
    window.__shoji_internal.invoke("plugin:shell|open", { path: href }).catch(function () { });
}

function install() {
    if (document.body) document.body.addEventListener("click", onClick);
}

if (document.readyState === "complete" || document.readyState === "interactive") install();
else window.addEventListener("DOMContentLoaded", install, true);
