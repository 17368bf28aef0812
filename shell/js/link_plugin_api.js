// The link plugin's page API: window.shoji.shell, for opening targets with the
// system's handler, and the page API's functions for child processes. The program's
// permissions grant "open" alone and refuse the child-process commands (execute,
// spawn, stdin_write, kill): their functions reject with the not-allowed answer
// ("Command plugin:shell|spawn not allowed by ACL") and no process starts. Defines
// nothing when the shell's page API is missing.
(function () {
    "use strict";
    if (!window.shoji) return;
    var invoke = window.shoji.invoke;

    // Opens `path` (a web, mail or telephone address) with the system's default
    // handler, or with the program named by `openWith`.
    function open(path, openWith) {
        return invoke("plugin:shell|open", { path: path, "with": openWith });
    }

    // A child process: `program` with `args`; the listeners of "stdout", "stderr",
    // "error" and "close" would get its output, but none starts.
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

    // Asks to run the program to its end; refused, it rejects with the not-allowed answer.
    Command.prototype.execute = function () {
        return invoke("plugin:shell|execute", { program: this.program, args: this.args, options: this.options });
    };

    // Asks to start the program as a Child; refused, it rejects as execute does.
    Command.prototype.spawn = function () {
        var command = this;
        var onEvent = window.__shoji_internal.transformCallback(function (message) {
            if (message && message.event) command.emit(message.event, message.payload);
        });
        return invoke("plugin:shell|spawn", { program: this.program, args: this.args, options: this.options, onEvent: onEvent })
            .then(function (pid) { return new Child(pid); });
    };

    // A child by its process id; write and kill are refused, and reject as execute does.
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
