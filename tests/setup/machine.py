"""A stand-in for this machine with some of its programs or pkg-config modules taken
away, for the tests of what configure and scripts/install-deps do on a machine that
lacks them: a folder of links to every program of /usr/bin but the ones taken away
(to be the whole PATH), and a folder of links to every pkg-config module file but the
ones taken away (to be PKG_CONFIG_LIBDIR). CMake is told to ignore the system's own
program folders, so it sees the programs only through the PATH."""

import fnmatch
import os
import shutil
import subprocess
import tempfile

SYSTEM_PROGRAM_FOLDERS = ["/usr/local/bin", "/usr/local/sbin", "/usr/bin", "/usr/sbin", "/bin", "/sbin"]


def pkg_config_folders():
    found = subprocess.run(["pkg-config", "--variable", "pc_path", "pkg-config"], capture_output=True, text=True,
                           check=True)
    return [folder for folder in found.stdout.strip().split(":") if os.path.isdir(folder)]


class Machine:
    def __init__(self, without_programs=(), without_modules=()):
        self.folder = tempfile.mkdtemp(prefix="tolvan-machine-")
        self.bin = os.path.join(self.folder, "bin")
        self.pkgconfig = os.path.join(self.folder, "pkgconfig")
        self._link_all("/usr/bin", self.bin, without_programs)
        os.makedirs(self.pkgconfig)
        for folder in pkg_config_folders():
            self._link_all(folder, self.pkgconfig, [module + ".pc" for module in without_modules])

    @staticmethod
    def _link_all(source, target, without):
        os.makedirs(target, exist_ok=True)
        for name in sorted(os.listdir(source)):
            link = os.path.join(target, name)
            if any(fnmatch.fnmatch(name, pattern) for pattern in without) or os.path.lexists(link):
                continue
            os.symlink(os.path.join(source, name), link)

    def write_program(self, name, script):
        """Puts program `name` on the PATH, as a shell script."""
        path = os.path.join(self.folder, "scripts", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write("#!/bin/sh\n" + script)
        os.chmod(path, 0o755)
        link = os.path.join(self.bin, name)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(path, link)

    def env(self):
        env = {key: value for key, value in os.environ.items() if not key.startswith("PKG_CONFIG")}
        env["PATH"] = self.bin
        env["PKG_CONFIG_LIBDIR"] = self.pkgconfig
        return env

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)
