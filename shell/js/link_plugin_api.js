// The link plugin's page API: window.shoji.shell, for opening targets with the
// system's handler and for child processes. Defines nothing when the shell's page
// API is missing.
(function () {
    "use strict";
    if (!window.shoji) return;
    var invoke = window.shoji.invoke;

    // Opens `path` (a web, mail or telephone address) with the system's default
    // handler, or with the program named by `openWith`.
    function open(path, openWith) {
        return invoke("plugin:shell|open", { path: path, "with": openWith });
    }

    // A child process: `program` with `args`; its output reaches the listeners of
    // "stdout", "stderr", "error" and "close".
    function Command(program, args, options) {
        this.program = program;
        this.args = args === undefined ? [] : typeof args === "string" ? [args] : args;
        this.options = options || {};
        this.listeners = {};
    }

    Command.create = function (program, args, options) {
        return new Command(program, args, options);
    };

    Command.prototype.on = function (event, listener) {
        (this.listeners[event] = this.listeners[event] || []).push(listener);
        return this;
    };

    Command.prototype.emit = function (event, payload) {
        (this.listeners[event] || []).forEach(function (listener) { listener(payload); });
    };

    // Runs the program to its end; the promise settles with its code, signal and output.
    Command.prototype.execute = function () {
        return invoke("plugin:shell|execute", { program: this.program, args: this.args, options: this.options });
    };

    // Starts the program; the promise settles with the running Child.
    Command.prototype.spawn = function () {
        var command = this;
        var onEvent = window.__shoji_internal.transformCallback(function (message) {
            if (message && message.event) command.emit(message.event, message.payload);
        });
        return invoke("plugin:shell|spawn", { program: this.program, args: this.args, options: this.options, onEvent: onEvent })
            .then(function (pid) { return new Child(pid); });
    };

    function Child(pid) {
        this.pid = pid;
        Object.freeze(this);
    }

    Child.prototype.write = function (data) {
        return invoke("plugin:shell|stdin_write", { pid: this.pid, buffer: typeof data === "string" ? data : Array.from(data) });
    };

    Child.prototype.kill = function () {
        return invoke("plugin:shell|kill", { cmd: "killChild", pid: this.pid });
    };

    Object.defineProperty(window.shoji, "shell", {
        value: Object.freeze({ open: open, Command: Command, Child: Child }),
        enumerable: true,
        configurable: false,
        writable: false
    });
})();
