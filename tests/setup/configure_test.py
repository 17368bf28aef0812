"""Configuring on a machine that lacks something: a tool or package that a chosen
part needs stops configuring with one line that names it and the Debian package to
install, and once it is there the same tree configures; without the tests,
configuring asks for nothing the tests alone need.

    configure_test.py --list     the names of the cases, one a line
    configure_test.py CASE CMAKE SOURCE_FOLDER GENERATOR MAKE_PROGRAM C_COMPILER CXX_COMPILER

Each case configures scratch trees of its own, so the cases can run side by side.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from machine import SYSTEM_PROGRAM_FOLDERS, Machine

# What only the tests and benchmarks use.
TEST_PROGRAMS = ["python3*", "node", "nodejs", "npm", "chromium"]
TEST_MODULES = []
TEST_PACKAGES = ["-DCMAKE_DISABLE_FIND_PACKAGE_%s=ON" % name for name in ("GTest", "benchmark", "ZLIB", "PNG")]


def configure(machine, tree, *arguments):
    command = [CMAKE, "-S", SOURCE, "-B", tree, "-G", GENERATOR, "-DCMAKE_MAKE_PROGRAM=" + MAKE_PROGRAM,
               "-DCMAKE_C_COMPILER=" + C_COMPILER, "-DCMAKE_CXX_COMPILER=" + CXX_COMPILER,
               "-DCMAKE_IGNORE_PATH=" + ";".join(SYSTEM_PROGRAM_FOLDERS)] + list(arguments)
    return subprocess.run(command, env=machine.env(), capture_output=True, text=True, timeout=300)


# A missing tool or package is one line naming it, and a second run goes through:
# name, what the machine lacks, arguments, the error's words, arguments that mend it.
MISSING = [
    ("resource compiler", {"without_programs": ["x86_64-w64-mingw32-windres"]},
     ["-DBUILD_TESTING=OFF", "-DTOLVAN_WINDOWS_RESOURCES=ON"],
     ["x86_64-w64-mingw32-windres", "Debian package binutils-mingw-w64-x86-64"], []),
    ("chromium", {"without_programs": ["chromium"]}, [], ["chromium", "Debian package chromium"], []),
    ("node", {"without_programs": ["node"]}, [], ["node", "Debian package nodejs"], []),
    ("python", {"without_programs": ["python3*"]}, [], ["Python 3 that can import PIL", "python3-pil"], []),
    ("PIL", {}, [], ["Python 3 that can import PIL", "python3-pil"], []),
    ("web view library", {"without_modules": ["webkit2gtk-4.1"]}, [],
     ["webkit2gtk-4.1", "Debian package libwebkit2gtk-4.1-dev"], []),
    ("GoogleTest", {}, ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"], ["GTest", "libgtest-dev"],
     ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=OFF"]),
    ("benchmarks without tests", {}, ["-DBUILD_TESTING=OFF", "-DTOLVAN_BENCHMARKS=ON"],
     ["TOLVAN_BENCHMARKS needs BUILD_TESTING"], ["-DBUILD_TESTING=ON"]),
]


def tools_file(tree):
    with open(os.path.join(tree, "tools.env")) as tools:
        return dict(line.rstrip("\n").split("=", 1) for line in tools if not line.startswith("#"))


class Configure(unittest.TestCase):
    def setUp(self):
        self.trees = tempfile.mkdtemp(prefix="tolvan-configure-")
        self.addCleanup(shutil.rmtree, self.trees, True)

    def machine(self, **without):
        machine = Machine(**without)
        self.addCleanup(machine.close)
        return machine

    def tree(self, name):
        return os.path.join(self.trees, name)

    def assertOneErrorNaming(self, result, words):
        self.assertNotEqual(result.returncode, 0, result.stdout)
        lines = result.stderr.splitlines()
        errors = [index for index, line in enumerate(lines) if line.startswith("CMake Error")]
        self.assertEqual(len(errors), 1, result.stderr)
        message = lines[errors[0] + 1].strip()
        for word in words:
            self.assertIn(word, message, result.stderr)
        after = lines[errors[0] + 2].strip()
        self.assertIn(after, ("", "Call Stack (most recent call first):"), "the message goes on:\n" + result.stderr)

    def check_missing(self, name, without, arguments, words, mend):
        machine = self.machine(**without)
        if name == "PIL":
            # This interpreter without its site packages, so without PIL.
            machine.write_program("python3", 'exec "%s" -S "$@"\n' % sys.executable)
        tree = self.tree(name.replace(" ", "-"))
        self.assertOneErrorNaming(configure(machine, tree, *arguments), words)
        # Nothing of the failed run is left that the next one trips over.
        again = configure(self.machine(), tree, *mend)
        self.assertEqual(again.returncode, 0, again.stderr)

    def test_without_the_tests_nothing_the_tests_need_is_asked_for(self):
        machine = self.machine(without_programs=TEST_PROGRAMS, without_modules=TEST_MODULES)
        tree = self.tree("program-only")
        result = configure(machine, tree, "-DBUILD_TESTING=OFF", *TEST_PACKAGES)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(tools_file(tree)["TOLVAN_PYTHON"], "''")
        # The same machine cannot configure the tests: the run above had nothing of theirs to find.
        with_tests = configure(machine, self.tree("with-tests"), "-DBUILD_TESTING=ON", *TEST_PACKAGES)
        self.assertNotEqual(with_tests.returncode, 0, with_tests.stdout)

    def test_the_resource_object_is_left_out_when_its_compiler_is_missing_unless_asked_for(self):
        tree = self.tree("no-resources")
        result = configure(self.machine(without_programs=["x86_64-w64-mingw32-windres"]), tree, "-DBUILD_TESTING=OFF")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Windows resources: not compiled", result.stdout)
        result = configure(self.machine(), tree)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("Windows resources: not compiled", result.stdout)


def missing_case(case):
    return lambda self: self.check_missing(*case)


for case in MISSING:
    setattr(Configure, "test_missing_" + case[0].lower().replace(" ", "_"), missing_case(case))


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        for name in unittest.TestLoader().getTestCaseNames(Configure):
            print(name[len("test_"):])
        sys.exit(0)
    CASE, CMAKE, SOURCE, GENERATOR, MAKE_PROGRAM, C_COMPILER, CXX_COMPILER = sys.argv[1:8]
    unittest.main(argv=[sys.argv[0], "Configure.test_" + CASE], verbosity=2)
