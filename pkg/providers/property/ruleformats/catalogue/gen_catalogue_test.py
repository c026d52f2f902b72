#!/usr/bin/env python3
"""Tests of gen_catalogue.py: the real data file generates, and each kind of mistake in a data
file stops the generator with its line and reason."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean

import gen_catalogue as gen  # noqa: E402

PREAMBLE = """text includes = In.
text no-includes = Out.
text internal = Inside.
text export = Export.
pattern digits ^[0-9]+$
common
  locked bool
  uuid string pattern:digits
area Area
"""


def write(text):
    f = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8")
    f.write(text)
    f.close()
    return f.name


class GeneratorTest(unittest.TestCase):
    def generate(self, body, preamble=PREAMBLE):
        path = write(preamble + body)
        try:
            return gen.generate(path, "kTest")
        finally:
            os.unlink(path)

    def refuses(self, body, line, reason, preamble=PREAMBLE):
        with self.assertRaises(gen.DataError) as ctx:
            self.generate(body, preamble)
        self.assertEqual(ctx.exception.line, line, ctx.exception.message)
        self.assertIn(reason, ctx.exception.message)

    def test_the_catalogue_generates(self):
        text = gen.generate(os.path.join(HERE, "rules_v2023_01_05.txt"), "kRulesV20230105")
        self.assertIn("constexpr Tables kRulesV20230105{", text)

    def test_the_command_reports_file_and_line(self):
        data = write(PREAMBLE + "behavior b includes\n  = B.\n  x string pattern:nope\n")
        out = tempfile.mktemp(suffix=".gen")
        try:
            r = subprocess.run([sys.executable, os.path.join(HERE, "gen_catalogue.py"),
                                "--symbol", "kTest", "--output", out, data],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr, f"{data}:12: unknown pattern 'nope'\n")
            self.assertFalse(os.path.exists(out))
        finally:
            os.unlink(data)

    def test_descriptions_and_flags(self):
        text = self.generate("behavior b no-includes internal\n  = B.\n"
                             "  x string = @export\n  y int\n")
        self.assertIn('{"b", "B. Inside. Out.", 0, false, true,', text)
        self.assertIn('{"x", "Export.", Kind::String, Rule::None, false,', text)
        self.assertIn('{"y", "", Kind::Int,', text)

    def test_a_behavior_without_a_text_of_its_own(self):
        text = self.generate("behavior b includes internal\n  = @none\n  x bool\n")
        self.assertIn('{"b", "Inside. In.", 0, true, true,', text)

    def test_value_rules(self):
        text = self.generate("behavior b includes\n  = B.\n"
                             "  a int ints:5,1..3,-2\n"
                             "  c string enum:X,Y\n"
                             "  d string enum:X,Y\n"
                             "  e int range:-9223372036854775808..9223372036854775807\n"
                             "  f string length:16..16 sensitive\n"
                             "  g string any:digits,digits2\n",
                             PREAMBLE + "pattern digits2 ^\\d+$\n")
        self.assertIn("constexpr int64_t kInts[] = {\n    5,\n    1,\n    2,\n    3,\n    -2,\n", text)
        self.assertEqual(text.count('    "X",'), 1, "equal lists are stored once")
        self.assertIn("{INT64_MIN, 9223372036854775807}", text)
        self.assertIn('{"f", "", Kind::String, Rule::Length, true,', text)
        self.assertIn('{"g", "", Kind::String, Rule::AnyOf, false,', text)

    def test_records_are_stored_once(self):
        text = self.generate("behavior b includes\n  = B.\n"
                             "  one block:r\n  many blocks:r\n"
                             "  inline block\n    z bool\n",
                             PREAMBLE.replace("area Area\n", "record r\n  q int\narea Area\n"))
        self.assertEqual(text.count('{"q", '), 1)
        self.assertEqual(text.count('{"z", '), 1)

    def test_string_literals(self):
        self.assertEqual(gen.c_string('a"b\\c'), '"a\\"b\\\\c"')
        # A hex escape stops before a following hex digit.
        self.assertEqual(gen.c_string("\u00e9a"), '"\\xc3\\xa9""a"')
        self.assertEqual(gen.c_string("\u00e9 "), '"\\xc3\\xa9 "')
        self.assertEqual(gen.c_string("??="), '"??="')

    def test_mistakes(self):
        cases = [
            ("behavior b includes\n  = B.\n  x string pattern:nope\n", 12, "unknown pattern"),
            ("behavior b includes\n  = B.\n  x string\n  x int\n", 13, "the key 'x' twice"),
            ("behavior b includes\n  = B.\n  Bad string\n", 12, "bad key"),
            ("behavior b includes\n  = B.\n  x bool enum:A\n", 12, "cannot carry a enum rule"),
            ("behavior b includes\n  = B.\n  x strings sensitive\n", 12, "only a scalar"),
            ("behavior b includes\n  = B.\n  x block\n", 12, "has no fields"),
            ("behavior b includes\n  = B.\n  x block:nope\n", 12, "unknown record"),
            ("behavior b includes\n  = B.\n  uuid string\n", 12, "is a common option"),
            ("behavior b includes\n  x string\n", 10, "has no description"),
            ("behavior b includes\n  = B.\n  x string enum:A,A\n", 12, "a value twice"),
            ("behavior b includes\n  = B.\n  x int ints:1,1\n", 12, "a value twice"),
            ("behavior b includes\n  = B.\n  x int range:3..1\n", 12, "above the maximum"),
            ("behavior b includes\n  = B.\n  x string length:-1..1\n", 12, "cannot be negative"),
            ("behavior b includes\n  = B.\n  x string pattern:digits enum:A\n", 12,
             "a second value rule"),
            ("behavior b includes\n  = B.\n  x string = @nope\n", 12, "unknown text"),
            ("behavior b includes\n  = B.\n  x string =\n", 12, "empty description"),
            ("behavior b\n  = B.\n", 10, "'includes' or 'no-includes'"),
            ("behavior b includes extra\n  = B.\n", 10, "unknown behavior flags"),
            ("behavior b includes\n  = B.\nbehavior b includes\n  = C.\n", 12, "given twice"),
            ("behavior b includes\n  = B.\n\tx string\n", 12, "tab"),
            ("behavior b includes\n  = B.\n   x string\n", 12, "multiple of two"),
            ("behavior b includes\n  x string\n  = late\n", 12, "before its options"),
            ("behavior b includes\n  = B.\n  = C.\n", 12, "given twice"),
            ("behavior b includes\n  = B.\n    x string\n", 12, "outside a block"),
            ("behavior b includes\n  = B.\n  x int\nconvert b.x 1 1\n", 13, "not a text option"),
            ("behavior b includes\n  = B.\n  x string\nconvert b.x 1 99999999999999999999\n", 13,
             "64-bit"),
            ("frobnicate\n", 10, "unknown directive"),
            ("rename aB aB\n", 10, "the same name"),
        ]
        for body, line, reason in cases:
            with self.subTest(body=body):
                self.refuses(body, line, reason)

    def test_record_cycles(self):
        self.refuses("behavior b includes\n  = B.\n", 9, "holds itself",
                     PREAMBLE.replace("area Area\n", "record r\n  s block:s\nrecord s\n"
                                      "  r block:r\narea Area\n"))

    def test_required_parts(self):
        self.refuses("behavior b includes\n  = B.\n", 1, "'internal' is missing",
                     PREAMBLE.replace("text internal = Inside.\n", ""))
        self.refuses("", 1, "no behaviours")
        self.refuses("", 9, "before the first area",
                     PREAMBLE.replace("area Area\n", "behavior b includes\n"))


if __name__ == "__main__":
    unittest.main()
