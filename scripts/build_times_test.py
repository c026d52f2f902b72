#!/usr/bin/env python3
"""Tests of scripts/build-times on a small build folder of its own."""

import contextlib
import importlib.machinery
import importlib.util
import io
import json
import os
import tempfile
import unittest

_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "build-times")
_loader = importlib.machinery.SourceFileLoader("build_times", _PATH)
_spec = importlib.util.spec_from_loader("build_times", _loader)
build_times = importlib.util.module_from_spec(_spec)
_loader.exec_module(build_times)

_BUILD_NINJA = """\
# =============================================================================
# Object build statements for STATIC_LIBRARY target pkg_providers_shop

build pkg/providers/shop/CMakeFiles/pkg_providers_shop.dir/Unity/unity_0_cxx.cxx.o: CXX_COMPILER__pkg_providers_shop_Release /src/x.cxx || cmake_object_order_depends_target_pkg_providers_shop
build pkg/providers/shop/CMakeFiles/pkg_providers_shop.dir/cmake_pch.hxx.gch: CXX_COMPILER__pkg_providers_shop_Release /src/p.cxx

# =============================================================================
# Link build statements for STATIC_LIBRARY target pkg_providers_shop

build pkg/providers/shop/libpkg_providers_shop.a: CXX_STATIC_LIBRARY_LINKER__pkg_providers_shop_Release pkg/providers/shop/CMakeFiles/pkg_providers_shop.dir/Unity/unity_0_cxx.cxx.o

# =============================================================================
# Object build statements for EXECUTABLE target pkg_providers_shop_test

build pkg/providers/shop/CMakeFiles/pkg_providers_shop_test.dir/a$ b_test.cpp.o: CXX_COMPILER__pkg_providers_shop_test_Release /src/a$ b_test.cpp

# =============================================================================
# Link build statements for EXECUTABLE target pkg_providers_shop_test

build pkg/providers/shop/pkg_providers_shop_test: CXX_EXECUTABLE_LINKER__pkg_providers_shop_test_Release x.o

# =============================================================================
# Object build statements for STATIC_LIBRARY target apiclient_shop

build apiclient/pkg/shop/CMakeFiles/apiclient_shop.dir/client.cpp.o: CXX_COMPILER__apiclient_shop_Release /src/client.cpp

# =============================================================================
# Object build statements for STATIC_LIBRARY target base_json

build base/json/CMakeFiles/base_json.dir/value.cpp.o: CXX_COMPILER__base_json_Release /src/value.cpp

#############################################
# Custom command for generated/sdk/proto/a.pb.cc

build generated/sdk/proto/a.pb.cc generated/sdk/proto/a.pb.h: CUSTOM_COMMAND /src/a.proto
"""

# start, end (ms), mtime, output, command hash
_LOG = [
    (0, 1000, "old-run", "base/json/CMakeFiles/base_json.dir/value.cpp.o", "h0"),
    (0, 4000, "", "pkg/providers/shop/CMakeFiles/pkg_providers_shop.dir/cmake_pch.hxx.gch", "h1"),
    (4000, 14000, "", "pkg/providers/shop/CMakeFiles/pkg_providers_shop.dir/Unity/unity_0_cxx.cxx.o", "h2"),
    (14000, 14500, "", "pkg/providers/shop/libpkg_providers_shop.a", "h3"),
    (0, 6000, "", "pkg/providers/shop/CMakeFiles/pkg_providers_shop_test.dir/a b_test.cpp.o", "h4"),
    (6000, 8000, "", "pkg/providers/shop/pkg_providers_shop_test", "h5"),
    (0, 3000, "", "apiclient/pkg/shop/CMakeFiles/apiclient_shop.dir/client.cpp.o", "h6"),
    # One step with two outputs is logged twice.
    (0, 2000, "", "generated/sdk/proto/a.pb.cc", "h7"),
    (0, 2000, "", "generated/sdk/proto/a.pb.h", "h7"),
    # The last run of an output replaces the earlier one.
    (100, 2600, "", "base/json/CMakeFiles/base_json.dir/value.cpp.o", "h8"),
]


class BuildTimesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        with open(os.path.join(root, "build.ninja"), "w", encoding="utf-8") as f:
            f.write(_BUILD_NINJA)
        with open(os.path.join(root, ".ninja_log"), "w", encoding="utf-8") as f:
            f.write("# ninja log v5\n")
            for start, end, _, out, cmd in _LOG:
                f.write(f"{start}\t{end}\t0\t{out}\t{cmd}\n")
        with open(os.path.join(root, "korvel_products.json"), "w", encoding="utf-8") as f:
            json.dump([{"name": "shop", "clients": ["shop"], "uses": [], "public_headers": []}], f)

    def tearDown(self):
        self.dir.cleanup()

    def test_steps_are_counted_once_per_target_and_kind(self):
        times = build_times.tally(self.dir.name)
        self.assertEqual(times["pkg_providers_shop"]["compile"], 14.0)  # header and batch
        self.assertEqual(times["pkg_providers_shop"]["link"], 0.5)
        self.assertEqual(times["pkg_providers_shop_test"]["compile"], 6.0)  # escaped space
        self.assertEqual(times["pkg_providers_shop_test"]["link"], 2.0)
        self.assertEqual(times["base_json"]["compile"], 2.5)
        self.assertEqual(times["(generated)"]["other"], 2.0)
        self.assertEqual(times["(generated)"]["steps"], 1)

    def test_a_product_holds_its_targets_and_clients(self):
        times = build_times.tally(self.dir.name)
        groups = build_times.products(self.dir.name, list(times))
        self.assertEqual(
            groups["shop"], ["apiclient_shop", "pkg_providers_shop", "pkg_providers_shop_test"])

    def test_report(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(build_times.main([self.dir.name, "--targets"]), 0)
        lines = out.getvalue().splitlines()
        shop = next(l for l in lines if l.startswith("shop "))
        self.assertEqual(shop.split()[1:], ["23.0", "2.5", "25.5", "91.1", "6"])
        rest = next(l for l in lines if l.startswith("(frame, kit and the rest)"))
        self.assertEqual(rest.split()[-5:], ["2.5", "0.0", "2.5", "8.9", "2"])

    def test_a_folder_without_a_log_is_an_error(self):
        os.remove(os.path.join(self.dir.name, ".ninja_log"))
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            self.assertEqual(build_times.main([self.dir.name]), 2)
        self.assertIn("no .ninja_log", err.getvalue())


class ScheduleTest(unittest.TestCase):
    """A library of two objects, a test object that waits for it through a phony output (as
    CMake orders a target after its dependencies), and the test linked from it and a third."""

    _NINJA = """\
build a.o: CXX a.cpp
build b$ 1.o: CXX b.cpp
build c.o: CXX c.cpp
build lib.a: AR a.o b$ 1.o
build order_test: phony || lib.a
build test.o: CXX test.cpp || order_test
build test: LINK test.o c.o | lib.a
"""
    _LOG = [(0, 4000, "a.o"), (0, 2000, "b 1.o"), (0, 3000, "c.o"), (4000, 5000, "lib.a"),
            (5000, 7000, "test.o"), (7000, 7500, "test")]

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        with open(os.path.join(self.dir.name, "build.ninja"), "w", encoding="utf-8") as f:
            f.write(self._NINJA)
        with open(os.path.join(self.dir.name, ".ninja_log"), "w", encoding="utf-8") as f:
            f.write("# ninja log v5\n")
            for i, (start, end, out) in enumerate(self._LOG):
                f.write(f"{start}\t{end}\t0\t{out}\th{i}\n")

    def tearDown(self):
        self.dir.cleanup()

    def test_critical_path_and_wall_on_few_and_many_cores(self):
        # The path: a.o, lib.a, test.o, test. On two cores a.o waits for b.o to end.
        for cores, wall in ((1, 12.5), (2, 9.5), (8, 7.5)):
            self.assertEqual(build_times.schedule(self.dir.name, cores), (7.5, wall), cores)


if __name__ == "__main__":
    unittest.main()
