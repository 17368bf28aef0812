"""The layers as the sources and the built unit tests show them.

- The include graph of the project's own sources has no cycle. Edges come from the
  `#include` lines of every C and C++ file of the source tree, resolved the way the
  compiler resolves them: a quoted name first beside the including file, then
  against the include folders (-iquote, -I, -isystem) that compile_commands.json
  gives the translation unit being followed; only folders inside the source or the
  build tree count, so system headers stay outside the graph. A file that no
  translation unit of this build reaches (a benchmark or fuzz target not configured
  here) is resolved against every project include folder of the build. Cycles are
  looked for twice: among files, and among modules (a header and the source file of
  the same name in the same folder are one module, so two .cpp files that include
  each other's headers are a cycle too).
- No file outside shell/src/gtk includes a GTK or WebKit header, directly or through
  headers of the project (GLib and GIO are not GTK).
- Each folder of the shell's sources includes only from itself and the folders below
  it: core (platform-free) from none; gio (GLib and GIO, no GTK) and plugins from
  core; gtk (the GTK and WebKit backend) from any of them. A folder of shell/src
  without a rule here is reported.
- No file of shell/src/core includes a GLib or GIO header, directly or through
  headers of the project: what needs them goes to shell/src/gio.
- No unit test links a GTK or WebKit library: `ldd` on every executable in the build
  tree's tests/unit.

    layering_test.py SOURCE_FOLDER BUILD_FOLDER
"""

import json
import os
import re
import shlex
import subprocess
import sys
import unittest

SOURCE, BUILD = (os.path.realpath(folder) for folder in sys.argv[1:3])

SOURCE_ENDINGS = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")
SKIPPED_FOLDERS = {".git", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

GTK_FOLDER = os.path.join("shell", "src", "gtk")
GTK_HEADER = re.compile(r"^(gtk|gdk|gdk-pixbuf|webkit|webkit2|jsc|JavaScriptCore)/")
# Files that include GTK or WebKit outside the shell's GTK backend, and why.
GTK_EXCEPTIONS = {
    os.path.join("tests", "bench", "minimal_webview.c"):
        "the benchmarks' reference, a bare WebKitGTK program showing the title page",
    os.path.join("tests", "bench", "hold_times.c"):
        "the navigation benchmark's timer of the window's holds, preloaded into the program",
    os.path.join("tests", "tools", "link_drag_source.c"):
        "a test tool: another program's window that a link is dragged from",
}
GLIB_HEADER = re.compile(r"^(glib|glib-object|glib-unix|gio|gobject|gmodule)[/.]")
SHELL_SOURCES = os.path.join("shell", "src")
# Each folder of shell/src and the folders its files may include from.
SHELL_LAYERS = {
    "core": {"core"},
    "gio": {"core", "gio"},
    "plugins": {"core", "plugins"},
    "gtk": {"core", "gio", "plugins", "gtk"},
}
GTK_LIBRARY = re.compile(r"^\s*(libgtk|libgdk|libwebkit2gtk|libwebkitgtk|libjavascriptcoregtk)\S*")


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def is_project_path(path):
    return inside(path, SOURCE) or inside(path, BUILD)


def relative(path):
    return os.path.relpath(path, SOURCE)


def source_files():
    """Every C and C++ file of the source tree, build trees left out."""
    for folder, folders, files in os.walk(SOURCE):
        folders[:] = [name for name in folders if name not in SKIPPED_FOLDERS
                      and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt"))
                      and os.path.realpath(os.path.join(folder, name)) != BUILD]
        for name in files:
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.realpath(os.path.join(folder, name))


def read_includes(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return [(match.group(1), match.group(2)) for match in map(INCLUDE.match, source) if match]


class SearchPath:
    """The include folders of one translation unit, in the compiler's order."""

    def __init__(self, quote=(), angle=()):
        self.quote = list(quote)
        self.angle = list(angle)

    @staticmethod
    def from_command(entry):
        arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        folders = {"-iquote": [], "-I": [], "-isystem": []}
        at = 0
        while at < len(arguments):
            argument = arguments[at]
            for flag, found in folders.items():
                if argument == flag and at + 1 < len(arguments):
                    at += 1
                    found.append(arguments[at])
                elif argument.startswith(flag) and argument != flag:
                    found.append(argument[len(flag):])
            at += 1
        own = {flag: [os.path.realpath(os.path.join(entry["directory"], folder)) for folder in found]
               for flag, found in folders.items()}
        own = {flag: [folder for folder in found if is_project_path(folder)] for flag, found in own.items()}
        angle = own["-I"] + own["-isystem"]
        return SearchPath(own["-iquote"] + angle, angle)

    def resolve(self, including, kind, name):
        folders = ([os.path.dirname(including)] + self.quote) if kind == '"' else self.angle
        for folder in folders:
            candidate = os.path.realpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate
        return None


class IncludeGraph:
    """Edges between project files, and each file's includes from outside the project."""

    def __init__(self):
        self.edges = {}
        self.external = {}

    def follow(self, start, search):
        pending = [start]
        seen = set()
        while pending:
            path = pending.pop()
            if path in seen:
                continue
            seen.add(path)
            targets = self.edges.setdefault(path, set())
            outside = self.external.setdefault(path, set())
            for kind, name in read_includes(path):
                target = search.resolve(path, kind, name)
                if target is None:
                    outside.add(name)
                elif is_project_path(target):
                    targets.add(target)
                    pending.append(target)

    @staticmethod
    def of_build():
        with open(os.path.join(BUILD, "compile_commands.json")) as commands:
            entries = json.load(commands)
        graph = IncludeGraph()
        every_folder = SearchPath()
        for entry in entries:
            unit = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            if not is_project_path(unit) or not unit.endswith(SOURCE_ENDINGS):
                continue
            search = SearchPath.from_command(entry)
            every_folder.quote += [folder for folder in search.quote if folder not in every_folder.quote]
            every_folder.angle += [folder for folder in search.angle if folder not in every_folder.angle]
            graph.follow(unit, search)
        for path in source_files():
            if path not in graph.edges:
                graph.follow(path, every_folder)
        return graph

    def reached_from(self, start):
        """The files `start` includes, directly or not, each with the chain to it."""
        chains = {start: [start]}
        pending = [start]
        while pending:
            path = pending.pop()
            for target in sorted(self.edges.get(path, ())):
                if target not in chains:
                    chains[target] = chains[path] + [target]
                    pending.append(target)
        return chains


def shell_folder(path):
    """The folder of shell/src that `path` is in (its first part), or None."""
    sources = os.path.join(SOURCE, SHELL_SOURCES)
    if not inside(path, sources) or path == sources:
        return None
    return os.path.relpath(path, sources).split(os.sep)[0]


def module_of(path):
    folder, name = os.path.split(path)
    return os.path.join(folder, name.split(".")[0])


def loops(edges):
    """One shortest loop through each group of nodes that reach one another. `edges`
    maps a node to its targets, each with the pair of files whose include makes it."""
    def reachable(start):
        seen, pending = set(), [start]
        while pending:
            for target in edges.get(pending.pop(), {}):
                if target not in seen:
                    seen.add(target)
                    pending.append(target)
        return seen

    def shortest_loop(start):
        came_from, pending = {}, [start]
        while pending:
            following = []
            for node in pending:
                for target in sorted(edges.get(node, {})):
                    if target not in came_from:
                        came_from[target] = node
                        following.append(target)
            if start in came_from:
                break
            pending = following
        steps, node = [], start
        while True:
            steps.append(edges[came_from[node]][node])
            node = came_from[node]
            if node == start:
                return list(reversed(steps))

    reach = {node: reachable(node) for node in edges}
    grouped, found = set(), []
    for node in sorted(edges):
        if node in reach[node] and node not in grouped:
            grouped.update(other for other in reach[node] if node in reach.get(other, ()))
            found.append(shortest_loop(node))
    return found


class Layering(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.graph = IncludeGraph.of_build()

    def assertNoLoop(self, edges):
        found = ["; ".join("%s includes %s" % (relative(by), relative(included)) for by, included in loop)
                 for loop in loops(edges)]
        self.assertEqual(found, [])

    def test_no_file_includes_itself(self):
        self.assertNoLoop({path: {target: (path, target) for target in targets}
                           for path, targets in self.graph.edges.items()})

    def test_no_two_modules_include_each_other(self):
        modules = {}
        for path, targets in sorted(self.graph.edges.items()):
            own = modules.setdefault(module_of(path), {})
            for target in sorted(targets):
                if module_of(target) != module_of(path):
                    own.setdefault(module_of(target), (path, target))
        self.assertNoLoop(modules)

    def headers_reached(self, path, header):
        """Each chain from `path` to an outside header whose name matches `header`."""
        found = []
        for reached, chain in sorted(self.graph.reached_from(path).items()):
            for name in sorted(self.graph.external.get(reached, ())):
                if header.match(name):
                    found.append(" -> ".join(map(relative, chain)) + " -> <" + name + ">")
        return found

    def test_only_the_gtk_backend_includes_gtk_or_webkit(self):
        gtk_folder = os.path.join(SOURCE, GTK_FOLDER)
        offending = []
        for path in sorted(self.graph.edges):
            if not inside(path, gtk_folder) and relative(path) not in GTK_EXCEPTIONS:
                offending += self.headers_reached(path, GTK_HEADER)
        self.assertEqual(offending, [])

    def test_each_shell_folder_includes_only_from_the_folders_below_it(self):
        offending = []
        for path, targets in sorted(self.graph.edges.items()):
            folder = shell_folder(path)
            if folder is None:
                continue
            if folder not in SHELL_LAYERS:
                offending.append("%s is in a folder without a rule" % relative(path))
                continue
            for target in sorted(targets):
                below = shell_folder(target)
                if below is not None and below not in SHELL_LAYERS[folder]:
                    offending.append("%s includes %s" % (relative(path), relative(target)))
        self.assertEqual(offending, [])

    def test_the_platform_free_core_includes_no_glib_or_gio(self):
        offending = []
        for path in sorted(self.graph.edges):
            if shell_folder(path) == "core":
                offending += self.headers_reached(path, GLIB_HEADER)
        self.assertEqual(offending, [])

    def test_the_exceptions_are_still_there(self):
        # An exception whose file is gone or no longer needs GTK is a stale entry.
        for name, reason in GTK_EXCEPTIONS.items():
            path = os.path.join(SOURCE, name)
            self.assertTrue(os.path.isfile(path), name)
            self.assertTrue(any(GTK_HEADER.match(include) for _, include in read_includes(path)),
                            "%s (%s) includes no GTK or WebKit header" % (name, reason))

    def test_no_unit_test_links_gtk_or_webkit(self):
        folder = os.path.join(BUILD, "tests", "unit")
        programs = []
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and os.access(path, os.X_OK):
                with open(path, "rb") as program:
                    if program.read(4) == b"\x7fELF":
                        programs.append(path)
        self.assertNotEqual(programs, [], "no unit test programs in %s: build them first" % folder)
        linked = {}
        for path in programs:
            libraries = subprocess.run(["ldd", path], capture_output=True, text=True, check=True).stdout
            found = [match.group(0).strip() for match in map(GTK_LIBRARY.match, libraries.splitlines()) if match]
            if found:
                linked[os.path.basename(path)] = found
        self.assertEqual(linked, {})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
