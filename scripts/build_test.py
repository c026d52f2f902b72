#!/usr/bin/env python3
"""Tests of scripts/build: a copy of it in a folder of its own, run with a fake cmake that logs
its calls."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "build")

# Logs each call with the environment CMake reads at its first configuration; a configuration
# writes the cache and build.ninja (as CMake does), then fails when FAKE_CMAKE_FAIL is set.
_FAKE_CMAKE = """#!/usr/bin/env python3
import json, os, sys
args = sys.argv[1:]
with open(os.environ["FAKE_CMAKE_LOG"], "a") as log:
    env = {k: os.environ.get(k, "") for k in ("CC", "CXX", "CXXFLAGS")}
    log.write(json.dumps({"args": args, "env": env}) + "\\n")
if "-B" in args:
    folder = args[args.index("-B") + 1]
    os.makedirs(folder, exist_ok=True)
    for name in ("CMakeCache.txt", "build.ninja"):
        open(os.path.join(folder, name), "w").close()
    if os.environ.get("FAKE_CMAKE_FAIL"):
        sys.exit(1)
"""


class BuildScriptTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="build_test_")
        self.addCleanup(shutil.rmtree, self.tmp)
        os.makedirs(os.path.join(self.tmp, "scripts"))
        shutil.copy(_SCRIPT, os.path.join(self.tmp, "scripts", "build"))
        bin_dir = os.path.join(self.tmp, "bin")
        os.makedirs(bin_dir)
        fake = os.path.join(bin_dir, "cmake")
        with open(fake, "w") as f:
            f.write(_FAKE_CMAKE)
        os.chmod(fake, 0o755)
        self.log = os.path.join(self.tmp, "cmake.log")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("CC", "CXX", "CFLAGS", "CXXFLAGS", "LDFLAGS", "FAKE_CMAKE_FAIL")}
        self.env.update(PATH=bin_dir + os.pathsep + os.environ["PATH"], FAKE_CMAKE_LOG=self.log,
                        KORVEL_JOBS="3")

    def build(self, *args, check=True, **env):
        """Runs the script; returns its cmake calls."""
        open(self.log, "w").close()
        proc = subprocess.run([os.path.join(self.tmp, "scripts", "build"), *args],
                              env={**self.env, **env}, capture_output=True, text=True)
        if check:
            self.assertEqual(proc.returncode, 0, proc.stderr)
        with open(self.log) as f:
            return [json.loads(line) for line in f]

    def configures(self, calls):
        return [c for c in calls if "-B" in c["args"]]

    def test_configures_a_new_folder_once_then_only_builds(self):
        first = self.build("release")
        self.assertEqual(len(self.configures(first)), 1)
        self.assertNotIn("--fresh", first[0]["args"])
        self.assertEqual(first[-1]["args"],
                         ["--build", os.path.join(self.tmp, "build", "release"), "-j", "3"])
        again = self.build("release")
        self.assertEqual(self.configures(again), [])
        self.assertEqual(len(again), 1)

    def test_changed_environment_configures_afresh(self):
        self.build("release")
        for env in ({"CXXFLAGS": "-Wshadow"}, {"CXXFLAGS": "-Wshadow", "CXX": "clang++"},
                    {"CC": "clang"}, {}):
            with self.subTest(env=env):
                calls = self.configures(self.build("release", **env))
                self.assertEqual(len(calls), 1, "the changed settings were ignored")
                self.assertIn("--fresh", calls[0]["args"])
                for key in ("CC", "CXX", "CXXFLAGS"):
                    self.assertEqual(calls[0]["env"][key], env.get(key, ""))
                self.assertEqual(self.configures(self.build("release", **env)), [],
                                 "unchanged settings configured again")

    def test_changed_flags_configure_afresh(self):
        # A folder configured by an older script, or with other flags: no settings recorded.
        self.build("release")
        os.remove(os.path.join(self.tmp, "build", "release", "korvel-settings"))
        calls = self.configures(self.build("release"))
        self.assertEqual(len(calls), 1)
        self.assertIn("--fresh", calls[0]["args"])
        stamp = os.path.join(self.tmp, "build", "release", "korvel-settings")
        with open(stamp) as f:
            text = f.read()
        with open(stamp, "w") as f:
            f.write(text.replace("-DKORVEL_UNITY=OFF", "-DKORVEL_UNITY=ON"))
        self.assertEqual(len(self.configures(self.build("release"))), 1)

    def test_a_failed_configuration_is_tried_again(self):
        self.build("asan", check=False, FAKE_CMAKE_FAIL="1")
        calls = self.configures(self.build("asan"))
        self.assertEqual(len(calls), 1, "a failed configuration was taken for a done one")
        # Back to the settings of the last good configuration, after a failed one with others:
        # the cache holds the failed one's.
        self.build("asan", check=False, FAKE_CMAKE_FAIL="1", CXXFLAGS="-Wshadow")
        calls = self.configures(self.build("asan"))
        self.assertEqual(len(calls), 1, "the failed configuration's cache was kept")

    def test_warnings_are_errors_except_in_an_install(self):
        for kind, werror in (("release", "ON"), ("asan", "ON"), ("bench", "ON"),
                             ("clang", "ON"), ("install", "OFF")):
            with self.subTest(kind=kind):
                (call,) = self.configures(self.build(kind))
                self.assertEqual(call["args"][call["args"].index("-B") + 1],
                                 os.path.join(self.tmp, "build", kind))
                self.assertIn("-DKORVEL_WERROR=" + werror, call["args"])
                self.assertNotIn("-DKORVEL_WERROR=" + ("OFF" if werror == "ON" else "ON"),
                                 call["args"])

    def test_install_ships_what_release_compiles(self):
        (install,) = self.configures(self.build("install"))
        (release,) = self.configures(self.build("release"))
        for flag in ("-DCMAKE_BUILD_TYPE=Release", "-DKORVEL_SANITIZE=OFF", "-DKORVEL_UNITY=OFF"):
            self.assertIn(flag, install["args"])
            self.assertIn(flag, release["args"])

    def test_clang_kind_builds_with_clang_whatever_the_environment(self):
        (call,) = self.configures(self.build("clang", CC="gcc", CXX="g++"))
        self.assertEqual((call["env"]["CC"], call["env"]["CXX"]), ("clang", "clang++"))
        self.assertIn("-DKORVEL_BENCHMARKS=ON", call["args"])
        self.assertIn("-DKORVEL_SANITIZE=OFF", call["args"])
        # Its own compiler is no change of settings.
        self.assertEqual(self.configures(self.build("clang")), [])

    def test_targets_are_passed_on(self):
        calls = self.build("install", "terraform-provider-korvel")
        self.assertEqual(calls[-1]["args"][-2:], ["--target", "terraform-provider-korvel"])

    def test_unknown_kind_is_refused(self):
        proc = subprocess.run([os.path.join(self.tmp, "scripts", "build"), "debug"],
                              env=self.env, capture_output=True, text=True)
        self.assertEqual(proc.returncode, 2)
        self.assertIn("unknown build kind: debug", proc.stderr)
        self.assertFalse(os.path.exists(self.log) and os.path.getsize(self.log))


if __name__ == "__main__":
    unittest.main()
