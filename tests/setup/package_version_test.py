"""The npm package's version is the project's: package.json and the root package of
package-lock.json carry the version of the CMake project, the one the program and
the shell are built with.

    package_version_test.py PROJECT_VERSION SOURCE_FOLDER
"""

import json
import os
import sys
import unittest

PROJECT_VERSION, SOURCE = sys.argv[1:3]


def read_json(name):
    with open(os.path.join(SOURCE, name)) as file:
        return json.load(file)


class PackageVersion(unittest.TestCase):
    def test_package_json_carries_the_project_version(self):
        self.assertEqual(read_json("package.json")["version"], PROJECT_VERSION)

    def test_the_lock_file_carries_it_too(self):
        lock = read_json("package-lock.json")
        self.assertEqual((lock["version"], lock["packages"][""]["version"]), (PROJECT_VERSION, PROJECT_VERSION))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
