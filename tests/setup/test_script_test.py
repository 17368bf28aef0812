"""./test's arguments, with cmake, ctest and the installer standing in: without any
it runs every test, as many at a time as there are cores (as CI calls it); its
arguments go to ctest, and a -j also sets the build's jobs; CTEST_PARALLEL_LEVEL
stands in for the number of cores.

    test_script_test.py SOURCE_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from machine import Machine

SOURCE = sys.argv[1]
CORES = "6"


def tests_at_a_time(ctest_arguments):
    """The -j that ctest goes by: the last one given."""
    count = None
    for index, argument in enumerate(ctest_arguments):
        if argument == "-j":
            count = ctest_arguments[index + 1]
        elif argument.startswith("-j"):
            count = argument[2:]
    return count


def without_jobs(ctest_arguments):
    """The arguments but the -j ones."""
    left, skip = [], False
    for argument in ctest_arguments:
        if skip:
            skip = False
        elif argument == "-j":
            skip = True
        elif not argument.startswith("-j"):
            left.append(argument)
    return left


class TestScript(unittest.TestCase):
    def setUp(self):
        self.machine = Machine()
        self.addCleanup(self.machine.close)
        self.calls = os.path.join(self.machine.folder, "calls")
        for name in ("cmake", "ctest"):
            self.machine.write_program(name, 'echo "%s $*" >> "%s"\n' % (name, self.calls))
        self.machine.write_program("nproc", "echo %s\n" % CORES)
        self.checkout = tempfile.mkdtemp(prefix="tolvan-checkout-")
        self.addCleanup(shutil.rmtree, self.checkout, True)
        shutil.copy(os.path.join(SOURCE, "test"), self.checkout)
        os.makedirs(os.path.join(self.checkout, "scripts"))
        installer = os.path.join(self.checkout, "scripts", "install-deps")
        with open(installer, "w") as out:
            out.write("#!/bin/sh\n")
        os.chmod(installer, 0o755)

    def run_test_script(self, arguments, env):
        if os.path.exists(self.calls):
            os.remove(self.calls)
        environment = {key: value for key, value in self.machine.env().items()
                       if key not in ("CTEST_PARALLEL_LEVEL", "CMAKE_BUILD_PARALLEL_LEVEL")}
        environment.update(env)
        result = subprocess.run([os.path.join(self.checkout, "test")] + arguments, env=environment,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.calls) as made:
            lines = [line.split() for line in made.read().splitlines()]
        builds = [" ".join(line) for line in lines if line[:2] == ["cmake", "--build"]]
        ctest = [line[1:] for line in lines if line[0] == "ctest"]
        self.assertEqual(len(ctest), 1, lines)
        return builds, ctest[0]

    def test_arguments_reach_ctest_and_a_job_count_the_build(self):
        whole = ["cmake --build build", "cmake --build build/release --target tolvan unit_tests"]
        two = ["cmake --build build -j 2", "cmake --build build/release -j 2 --target tolvan unit_tests"]
        cases = [
            ([], {}, whole, CORES, []),
            (["-R", "program_game"], {}, whole, CORES, ["-R", "program_game"]),
            (["-j", "2", "-R", "x"], {}, two, "2", ["-R", "x"]),
            (["-R", "x", "-j2"], {}, two, "2", ["-R", "x"]),
            ([], {"CTEST_PARALLEL_LEVEL": "3"}, whole, "3", []),
        ]
        for arguments, env, builds, jobs, rest in cases:
            with self.subTest(arguments=arguments, env=env):
                made, ctest = self.run_test_script(arguments, env)
                self.assertEqual(made, builds)
                self.assertEqual(tests_at_a_time(ctest), jobs, ctest)
                self.assertEqual(without_jobs(ctest), ["--test-dir", "build", "--output-on-failure"] + rest)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
