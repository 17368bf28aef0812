"""scripts/install-deps on a machine without dpkg-query: it names the Debian packages
the project expects (and those of a further list it is given), installs none, and
goes on to the npm packages.

    install_deps_test.py SOURCE_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from machine import Machine

SOURCE = sys.argv[1]


class WithoutDpkg(unittest.TestCase):
    def test_names_the_expected_packages_and_goes_on_to_npm(self):
        machine = Machine(without_programs=["dpkg-query"])
        self.addCleanup(machine.close)
        calls = os.path.join(machine.folder, "calls")
        for name in ("apt-get", "sudo", "npm"):
            machine.write_program(name, 'echo "%s $*" >> "%s"\n' % (name, calls))
        # A copy of the scripts, so that the npm step runs on a checkout of its own.
        checkout = tempfile.mkdtemp(prefix="tolvan-checkout-")
        self.addCleanup(shutil.rmtree, checkout, True)
        shutil.copytree(os.path.join(SOURCE, "scripts"), os.path.join(checkout, "scripts"))
        shutil.copy(os.path.join(SOURCE, "package-lock.json"), checkout)

        result = subprocess.run([os.path.join(checkout, "scripts", "install-deps")], env=machine.env(),
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        for package in ("libwebkit2gtk-4.1-dev", "binutils-mingw-w64-x86-64", "python3-pil", "chromium"):
            self.assertIn(package, result.stderr)
        with open(calls) as made:
            self.assertEqual(made.read().splitlines(), ["npm ci --no-audit --no-fund"])

        # A further list, named from the caller's folder, adds its packages.
        with open(os.path.join(machine.folder, "more-packages"), "w") as more:
            more.write("# beside the project's own\nclang-16\n")
        result = subprocess.run([os.path.join(checkout, "scripts", "install-deps"), "more-packages"],
                                env=machine.env(), cwd=machine.folder, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("clang-16", result.stderr)
        self.assertIn("libwebkit2gtk-4.1-dev", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
