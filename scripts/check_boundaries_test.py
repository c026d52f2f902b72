#!/usr/bin/env python3
"""Tests of scripts/check-boundaries over small trees made in a temporary folder."""

import contextlib
import importlib.machinery
import importlib.util
import io
import json
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
loader = importlib.machinery.SourceFileLoader("check_boundaries",
                                              os.path.join(HERE, "check-boundaries"))
module_source = importlib.util.spec_from_loader("check_boundaries", loader)
check_boundaries = importlib.util.module_from_spec(module_source)
loader.exec_module(check_boundaries)

# Packages of the fixture tree (each folder gets a CMakeLists.txt) and the headers in them.
PACKAGES = [
    "base/errors", "base/json", "sdk/schema", "apiclient/pkg/session", "apiclient/pkg/vobo",
    "apiclient/pkg/appsec", "apiclient/pkg/botman", "pkg/korvel", "pkg/providers/registry",
    "pkg/providers/property", "pkg/providers/property/ruleformats", "pkg/providers/appsec",
    "pkg/providers/botman", "main",
]
HEADERS = [
    "base/errors/errors.h", "base/json/json.h", "base/json/internal.h", "base/json/detail/x.h",
    "sdk/schema/schema.h", "sdk/schema/internal.h", "apiclient/pkg/session/session.h",
    "apiclient/pkg/vobo/vobo.h", "apiclient/pkg/appsec/appsec.h",
    "apiclient/pkg/appsec/versions.h", "apiclient/pkg/botman/botman.h", "pkg/korvel/meta.h",
    "pkg/providers/registry/registry.h", "pkg/providers/property/helpers.h",
    "pkg/providers/property/ruleformats/ruleformats.h", "pkg/providers/appsec/versions.h",
    "pkg/providers/appsec/helpers.h", "pkg/providers/botman/provider.h",
]
PRODUCTS = [
    {"name": "property", "clients": ["vobo"], "uses": [], "public_headers": []},
    {"name": "appsec", "clients": ["appsec"], "uses": [],
     "public_headers": ["pkg/providers/appsec/versions.h", "apiclient/pkg/appsec/versions.h"]},
    {"name": "botman", "clients": ["botman"], "uses": ["appsec"], "public_headers": []},
]

# (case, includer, include, the violation's text or None when allowed)
CASES = [
    ("base may include base", "base/json/json.cpp", "base/errors/errors.h", None),
    ("base must not include sdk", "base/json/json.cpp", "sdk/schema/schema.h",
     'base/ must not include sdk/ ("sdk/schema/schema.h")'),
    ("base must not include a client", "base/errors/errors.cpp",
     "apiclient/pkg/session/session.h", "base/ must not include apiclient/"),
    ("base must not include pkg", "base/errors/errors.h", "pkg/korvel/meta.h",
     "base/ must not include pkg/"),
    ("sdk may include base", "sdk/schema/schema.cpp", "base/json/json.h", None),
    ("sdk must not include the clients", "sdk/schema/schema.cpp", "apiclient/pkg/vobo/vobo.h",
     "sdk/ must not include apiclient/"),
    ("sdk must not include pkg", "sdk/schema/schema.cpp", "pkg/korvel/meta.h",
     "sdk/ must not include pkg/"),
    ("a client must not include sdk", "apiclient/pkg/vobo/vobo.cpp", "sdk/schema/schema.h",
     "apiclient/ must not include sdk/"),
    ("a client must not include pkg", "apiclient/pkg/vobo/vobo.cpp", "pkg/korvel/meta.h",
     "apiclient/ must not include pkg/"),
    ("nothing includes main", "pkg/korvel/meta.cpp", "main/main.h",
     "pkg/ must not include main/"),
    ("the frame includes sdk and the clients", "pkg/korvel/meta.cpp",
     "apiclient/pkg/session/session.h", None),
    ("the standard library is outside the trees", "base/json/json.cpp", "string", None),
    ("a package includes its own internal.h", "base/json/encode.cpp", "base/json/internal.h",
     None),
    ("its own internal.h from a folder of the package", "base/json/detail/x.cpp",
     "base/json/internal.h", None),
    ("internal.h written beside the includer", "base/json/decode.cpp", "internal.h", None),
    ("another package's internal.h", "pkg/providers/property/helpers.cpp",
     "sdk/schema/internal.h", '"sdk/schema/internal.h" is internal to sdk/schema'),
    ("another package's internal.h in the same tree", "base/errors/errors.cpp",
     "base/json/internal.h", '"base/json/internal.h" is internal to base/json'),
    ("a product includes its declared client", "pkg/providers/property/helpers.cpp",
     "apiclient/pkg/vobo/vobo.h", None),
    ("a product includes the shared session", "pkg/providers/property/helpers.cpp",
     "apiclient/pkg/session/session.h", None),
    ("a product's subpackage includes the product", "pkg/providers/property/ruleformats/a.cpp",
     "pkg/providers/property/helpers.h", None),
    ("a product includes its subpackage", "pkg/providers/property/helpers.cpp",
     "pkg/providers/property/ruleformats/ruleformats.h", None),
    ("a product includes the registry", "pkg/providers/property/provider.cpp",
     "pkg/providers/registry/registry.h", None),
    ("an undeclared client", "pkg/providers/property/helpers.cpp",
     "apiclient/pkg/botman/botman.h",
     'product property includes "apiclient/pkg/botman/botman.h" of client botman, which is '
     "neither among its CLIENTS nor a PUBLIC_HEADERS entry of a product it USES"),
    ("a product it does not use", "pkg/providers/property/helpers.cpp",
     "pkg/providers/appsec/versions.h",
     'product property includes "pkg/providers/appsec/versions.h" of product appsec, which '
     "it does not declare in USES"),
    ("a used product's public header", "pkg/providers/botman/provider.cpp",
     "pkg/providers/appsec/versions.h", None),
    ("a used product's public header written relative", "pkg/providers/botman/provider.cpp",
     "../appsec/versions.h", None),
    ("a used product's other header", "pkg/providers/botman/provider.cpp",
     "pkg/providers/appsec/helpers.h",
     'product botman includes "pkg/providers/appsec/helpers.h", which is not among the '
     "PUBLIC_HEADERS of product appsec"),
    ("a used product's other header written relative", "pkg/providers/botman/provider.cpp",
     "../appsec/helpers.h", "not among the PUBLIC_HEADERS of product appsec"),
    ("a used product's test fake, from a test fake", "pkg/providers/botman/testing/fake.h",
     "pkg/providers/appsec/testing/fake_appsec.h", None),
    ("a used product's test fake, from a test", "pkg/providers/botman/life_test.cpp",
     "pkg/providers/appsec/testing/fake_appsec.h", None),
    ("a used product's test fake, from product code", "pkg/providers/botman/provider.cpp",
     "pkg/providers/appsec/testing/fake_appsec.h", "not among the PUBLIC_HEADERS of product"),
    ("the test fake of a product not used", "pkg/providers/property/testing/fake.h",
     "pkg/providers/appsec/testing/fake_appsec.h", "which it does not declare in USES"),
    ("a used product's client header it declares public", "pkg/providers/botman/provider.cpp",
     "apiclient/pkg/appsec/versions.h", None),
    ("a used product's client, another header", "pkg/providers/botman/provider.cpp",
     "apiclient/pkg/appsec/appsec.h", "of client appsec, which is neither among its CLIENTS"),
    ("the public header of a product not used", "pkg/providers/property/helpers.cpp",
     "apiclient/pkg/appsec/versions.h", "of client appsec, which is neither"),
    ("a product without a declaration", "pkg/providers/cloudlets/provider.cpp",
     "apiclient/pkg/vobo/vobo.h", "product cloudlets includes"),
    ("the frame includes no product", "pkg/korvel/meta.cpp", "pkg/providers/property/helpers.h",
     'the frame must not include a product ("pkg/providers/property/helpers.h")'),
    ("the registry includes no product", "pkg/providers/registry/registry.cpp",
     "pkg/providers/property/helpers.h", "the frame must not include a product"),
    ("main includes everything", "main/main.cpp", "pkg/providers/property/helpers.h", None),
]


def make_tree(root, extra_files=()):
    for package in PACKAGES:
        os.makedirs(os.path.join(root, package), exist_ok=True)
        open(os.path.join(root, package, "CMakeLists.txt"), "w").close()
    for path in list(HEADERS) + list(extra_files):
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        open(os.path.join(root, path), "a").close()


def write_products(path, products):
    with open(path, "w") as f:
        json.dump(products, f)


def run(root, products_file):
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
        code = check_boundaries.main(["--root", root, "--products", products_file])
    return code, out.getvalue().splitlines()


class CheckBoundaries(unittest.TestCase):
    def test_includes(self):
        for case, includer, include, violation in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as root:
                make_tree(root)
                os.makedirs(os.path.join(root, os.path.dirname(includer)), exist_ok=True)
                with open(os.path.join(root, includer), "w") as f:
                    f.write('// a file\n#include <vector>\n  #  include "%s"\n' % include)
                products = os.path.join(root, "products.json")
                write_products(products, PRODUCTS)
                code, lines = run(root, products)
                if violation is None:
                    self.assertEqual((code, lines), (0, []))
                else:
                    self.assertEqual(code, 1)
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith(includer + ":3: "), lines[0])
                    self.assertIn(violation, lines[0])

    def test_every_violation_has_its_line(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root)
            with open(os.path.join(root, "base/json/json.cpp"), "w") as f:
                f.write('#include "sdk/schema/schema.h"\n#include "base/errors/errors.h"\n'
                        '#include "pkg/korvel/meta.h"\n')
            products = os.path.join(root, "products.json")
            write_products(products, PRODUCTS)
            code, lines = run(root, products)
            self.assertEqual(code, 1)
            self.assertEqual([l.split(": ")[0] for l in lines],
                             ["base/json/json.cpp:1", "base/json/json.cpp:3"])

    def test_declarations(self):
        cases = [
            ("uses an unknown product",
             [{"name": "botman", "uses": ["security"]}],
             "product botman USES security, which is no product"),
            ("a missing public header",
             [{"name": "appsec", "public_headers": ["pkg/providers/appsec/gone.h"]}],
             'product appsec declares a missing public header "pkg/providers/appsec/gone.h"'),
        ]
        for case, products, violation in cases:
            with self.subTest(case), tempfile.TemporaryDirectory() as root:
                make_tree(root)
                path = os.path.join(root, "products.json")
                write_products(path, products)
                self.assertEqual(run(root, path), (1, [violation]))

    def test_unreadable_declarations(self):
        cases = [
            ("not JSON", "not json", ": not a list of product declarations: "),
            ("not a list", '{"name": "property"}', ": not a list of product declarations"),
            ("a declaration without a name", '[{"name": "property"}, {"clients": []}]',
             ": declaration 2 is not a product's: KeyError('name')"),
            ("a declaration that is no object", '[{"name": "property"}, "property"]',
             ": declaration 2 is not a product's: "),
        ]
        for case, text, violation in cases:
            with self.subTest(case), tempfile.TemporaryDirectory() as root:
                make_tree(root)
                path = os.path.join(root, "products.json")
                with open(path, "w") as f:
                    f.write(text)
                code, lines = run(root, path)
                self.assertEqual(code, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(path + violation), lines[0])

    def test_missing_declarations(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root)
            self.assertEqual(run(root, os.path.join(root, "absent.json")), (2, []))


if __name__ == "__main__":
    unittest.main()
