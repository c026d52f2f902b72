#!/usr/bin/env python3
"""Turns a behaviour catalogue data file into the static C++ tables of catalogue.h.

Usage: gen_catalogue.py --symbol kName --output out.gen data.txt

The data file's format is described at the top of catalogue/rules_v2023_01_05.txt. Every
mistake in the data stops the generator with the file, line and reason, so a bad catalogue
never reaches the build.
"""

import argparse
import os
import re
import sys

KEY_RE = re.compile(r"^[a-z][a-z0-9_]*$")
LABEL_RE = re.compile(r"^[a-z][a-z0-9_]*$")
TEXT_NAME_RE = re.compile(r"^[a-z][a-z0-9-]*$")
CAMEL_RE = re.compile(r"^[a-z][A-Za-z0-9]*$")
INT_RE = re.compile(r"^-?[0-9]+$")

SCALARS = ("bool", "int", "float", "string")
# The value rules each type may carry.
RULES_BY_TYPE = {
    "bool": (),
    "int": ("pattern", "ints", "range"),
    "float": ("pattern",),
    "string": ("pattern", "any", "enum", "length"),
    "strings": (),
    "block": (),
    "blocks": (),
}
KIND_NAMES = {
    "bool": "Bool",
    "int": "Int",
    "float": "Float",
    "string": "String",
    "strings": "Strings",
    "block": "Block",
    "blocks": "Blocks",
}
RULE_NAMES = {
    None: "None",
    "pattern": "Pattern",
    "any": "AnyOf",
    "enum": "Enum",
    "ints": "IntSet",
    "range": "IntRange",
    "length": "Length",
}
REQUIRED_TEXTS = ("includes", "no-includes", "internal")
INT64_MIN = -(2**63)
INT64_MAX = 2**63 - 1
U16_MAX = 65535


class DataError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line
        self.message = message


class Option:
    def __init__(self, line, key, type_, record, rule, rule_arg, sensitive, description):
        self.line = line
        self.key = key
        self.type = type_  # one of RULES_BY_TYPE
        self.record = record  # block:<record> / blocks:<record>, or None
        self.rule = rule  # one of RULE_NAMES, or None
        self.rule_arg = rule_arg
        self.sensitive = sensitive
        self.description = description
        self.fields = []  # inline block fields


class Behavior:
    def __init__(self, line, key, includes, internal, area):
        self.line = line
        self.key = key
        self.includes = includes
        self.internal = internal
        self.area = area
        self.description = None
        self.options = []


class Catalogue:
    def __init__(self):
        self.texts = {}
        self.patterns = {}  # label -> text, in file order
        self.renames = {}
        self.conversions = []  # (line, behaviour, option, text, integer)
        self.common = None
        self.records = {}  # name -> (line, fields)
        self.areas = []
        self.behaviors = []


def split_description(line_no, rest):
    """Splits "<tokens> = <description>" into the tokens and the description (None: none)."""
    if rest.endswith(" ="):
        raise DataError(line_no, "empty description after '='; leave the '=' out for none")
    head, sep, desc = rest.partition(" = ")
    if not sep:
        return rest.split(), None
    if not desc.strip():
        raise DataError(line_no, "empty description after '='")
    return head.split(), desc


def parse_range(line_no, text, what):
    lo, sep, hi = text.partition("..")
    if not sep or not INT_RE.match(lo) or not INT_RE.match(hi):
        raise DataError(line_no, f"{what} wants <min>..<max>, got {text!r}")
    lo, hi = int(lo), int(hi)
    if lo > hi:
        raise DataError(line_no, f"{what} {text!r}: the minimum is above the maximum")
    if lo < INT64_MIN or hi > INT64_MAX:
        raise DataError(line_no, f"{what} {text!r}: outside 64-bit integers")
    return lo, hi


def parse_rule(line_no, token):
    kind, sep, arg = token.partition(":")
    if not sep or not arg:
        raise DataError(line_no, f"unknown word {token!r}")
    if kind == "pattern":
        if not LABEL_RE.match(arg):
            raise DataError(line_no, f"bad pattern label {arg!r}")
        return kind, arg
    if kind == "any":
        labels = arg.split(",")
        if len(labels) < 2 or not all(LABEL_RE.match(x) for x in labels):
            raise DataError(line_no, f"any: wants two or more pattern labels, got {arg!r}")
        return kind, labels
    if kind == "enum":
        values = arg.split(",")
        if any(v == "" for v in values):
            raise DataError(line_no, f"enum: holds an empty value: {arg!r}")
        if len(set(values)) != len(values):
            raise DataError(line_no, f"enum: holds a value twice: {arg!r}")
        return kind, values
    if kind == "ints":
        values = []
        for part in arg.split(","):
            if ".." in part:
                lo, hi = parse_range(line_no, part, "ints:")
                values.extend(range(lo, hi + 1))
            elif INT_RE.match(part):
                values.append(int(part))
            else:
                raise DataError(line_no, f"ints: bad member {part!r}")
        if len(set(values)) != len(values):
            raise DataError(line_no, f"ints: holds a value twice: {arg!r}")
        if any(v < INT64_MIN or v > INT64_MAX for v in values):
            raise DataError(line_no, "ints: a member is outside 64-bit integers")
        return kind, values
    if kind in ("range", "length"):
        lo, hi = parse_range(line_no, arg, kind + ":")
        if kind == "length" and lo < 0:
            raise DataError(line_no, "length: a length cannot be negative")
        return kind, (lo, hi)
    raise DataError(line_no, f"unknown word {token!r}")


def parse_option(line_no, rest):
    tokens, desc = split_description(line_no, rest)
    if len(tokens) < 2:
        raise DataError(line_no, "an option line wants at least a key and a type")
    key, type_token, words = tokens[0], tokens[1], tokens[2:]
    if not KEY_RE.match(key):
        raise DataError(line_no, f"bad key {key!r}: lower-case letters, digits and '_', "
                        "beginning with a letter")
    type_, _, record = type_token.partition(":")
    if type_ not in RULES_BY_TYPE:
        raise DataError(line_no, f"unknown type {type_token!r}")
    if record and type_ not in ("block", "blocks"):
        raise DataError(line_no, f"only block and blocks name a record, got {type_token!r}")
    rule, rule_arg, sensitive = None, None, False
    for w in words:
        if w == "sensitive":
            if sensitive:
                raise DataError(line_no, "'sensitive' given twice")
            sensitive = True
            continue
        if rule is not None:
            raise DataError(line_no, f"a second value rule {w!r}")
        rule, rule_arg = parse_rule(line_no, w)
    if rule is not None and rule not in RULES_BY_TYPE[type_]:
        raise DataError(line_no, f"a {type_} option cannot carry a {rule} rule")
    if sensitive and type_ not in SCALARS:
        raise DataError(line_no, "only a scalar option can be sensitive")
    return Option(line_no, key, type_, record or None, rule, rule_arg, sensitive, desc)


def parse(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    cat = Catalogue()
    area = None
    # The open containers: (indent level, kind, object) from the outermost.
    stack = []
    for line_no, raw in enumerate(lines, 1):
        if "\t" in raw:
            raise DataError(line_no, "tab in line; indent with two blanks per level")
        if raw.rstrip() != raw:
            raise DataError(line_no, "trailing blanks")
        stripped = raw.lstrip(" ")
        if not stripped or stripped.startswith("#"):
            continue
        indent = len(raw) - len(stripped)
        if indent % 2:
            raise DataError(line_no, "indentation is not a multiple of two blanks")
        level = indent // 2
        while stack and stack[-1][0] >= level:
            stack.pop()
        if level == 0:
            word, _, rest = stripped.partition(" ")
            if word == "text":
                name, sep, text = rest.partition(" = ")
                if not sep or not TEXT_NAME_RE.match(name) or not text:
                    raise DataError(line_no, "text wants 'text <name> = <text>'")
                if name in cat.texts:
                    raise DataError(line_no, f"text {name!r} given twice")
                cat.texts[name] = text
            elif word == "pattern":
                label, sep, text = rest.partition(" ")
                if not sep or not LABEL_RE.match(label) or not text:
                    raise DataError(line_no, "pattern wants 'pattern <label> <text>'")
                if label in cat.patterns:
                    raise DataError(line_no, f"pattern {label!r} given twice")
                cat.patterns[label] = text
            elif word == "rename":
                parts = rest.split()
                if len(parts) != 2 or not all(CAMEL_RE.match(p) for p in parts):
                    raise DataError(line_no, "rename wants 'rename <camel> <name>'")
                if parts[0] in cat.renames:
                    raise DataError(line_no, f"rename of {parts[0]!r} given twice")
                if parts[0] == parts[1]:
                    raise DataError(line_no, "rename to the same name")
                cat.renames[parts[0]] = parts[1]
            elif word == "convert":
                parts = rest.split()
                if len(parts) != 3 or parts[0].count(".") != 1 or not INT_RE.match(parts[2]):
                    raise DataError(line_no,
                                    "convert wants 'convert <behavior>.<option> <text> <integer>'")
                b, o = parts[0].split(".")
                value = int(parts[2])
                if value < INT64_MIN or value > INT64_MAX:
                    raise DataError(line_no, "convert: the integer is outside 64-bit integers")
                cat.conversions.append((line_no, b, o, parts[1], value))
            elif word == "common":
                if rest:
                    raise DataError(line_no, "common takes nothing after it")
                if cat.common is not None:
                    raise DataError(line_no, "common given twice")
                cat.common = []
                stack.append((0, "fields", cat.common))
            elif word == "record":
                if not KEY_RE.match(rest):
                    raise DataError(line_no, f"bad record name {rest!r}")
                if rest in cat.records:
                    raise DataError(line_no, f"record {rest!r} given twice")
                fields = []
                cat.records[rest] = (line_no, fields)
                stack.append((0, "fields", fields))
            elif word == "area":
                if not rest:
                    raise DataError(line_no, "area wants a title")
                if rest in cat.areas:
                    raise DataError(line_no, f"area {rest!r} given twice")
                cat.areas.append(rest)
                area = len(cat.areas) - 1
            elif word == "behavior":
                parts = rest.split()
                if area is None:
                    raise DataError(line_no, "a behavior before the first area")
                if not parts or not KEY_RE.match(parts[0]):
                    raise DataError(line_no, "behavior wants a key: lower-case letters, digits "
                                    "and '_', beginning with a letter")
                flags = parts[1:]
                if not flags or flags[0] not in ("includes", "no-includes"):
                    raise DataError(line_no, "behavior wants 'includes' or 'no-includes'")
                if flags[1:] not in ([], ["internal"]):
                    raise DataError(line_no, f"unknown behavior flags {flags[1:]!r}")
                b = Behavior(line_no, parts[0], flags[0] == "includes", len(flags) == 2, area)
                cat.behaviors.append(b)
                stack.append((0, "behavior", b))
            else:
                raise DataError(line_no, f"unknown directive {word!r}")
            continue
        if not stack or stack[-1][0] != level - 1:
            raise DataError(line_no, "indented line outside a block")
        _, kind, owner = stack[-1]
        if stripped.startswith("= "):
            if kind != "behavior":
                raise DataError(line_no, "a description line belongs under a behavior")
            if owner.description is not None:
                raise DataError(line_no, "the behavior's description is given twice")
            if owner.options:
                raise DataError(line_no, "the behavior's description goes before its options")
            owner.description = stripped[2:]
            continue
        opt = parse_option(line_no, stripped)
        (owner.options if kind == "behavior" else owner).append(opt)
        if opt.type in ("block", "blocks") and opt.record is None:
            stack.append((level, "fields", opt.fields))
    return cat


def expand_description(cat, line, desc):
    if desc is None:
        return ""
    if desc.startswith("@"):
        name = desc[1:]
        if name not in cat.texts:
            raise DataError(line, f"unknown text {desc!r}")
        return cat.texts[name]
    return desc


def check(cat):
    for name in REQUIRED_TEXTS:
        if name not in cat.texts:
            raise DataError(1, f"the text {name!r} is missing")
    if cat.common is None:
        raise DataError(1, "the common options are missing")
    if not cat.behaviors:
        raise DataError(1, "no behaviours")

    def check_fields(fields, where):
        seen = set()
        for o in fields:
            if o.key in seen:
                raise DataError(o.line, f"{where} has the key {o.key!r} twice")
            seen.add(o.key)
            if o.rule == "pattern" and o.rule_arg not in cat.patterns:
                raise DataError(o.line, f"unknown pattern {o.rule_arg!r}")
            if o.rule == "any":
                for label in o.rule_arg:
                    if label not in cat.patterns:
                        raise DataError(o.line, f"unknown pattern {label!r}")
            expand_description(cat, o.line, o.description)
            if o.type in ("block", "blocks"):
                if o.record is not None:
                    if o.record not in cat.records:
                        raise DataError(o.line, f"unknown record {o.record!r}")
                elif not o.fields:
                    raise DataError(o.line, f"the block {o.key!r} has no fields")
                else:
                    check_fields(o.fields, f"the block {o.key!r}")

    check_fields(cat.common, "common")
    common_keys = {o.key for o in cat.common}
    for name, (line, fields) in cat.records.items():
        if not fields:
            raise DataError(line, f"the record {name!r} has no fields")
        check_fields(fields, f"the record {name!r}")
    # A record may hold another record, but never itself, however deep.
    def record_depth(name, trail):
        if name in trail:
            raise DataError(cat.records[name][0], f"the record {name!r} holds itself")
        for o in cat.records[name][1]:
            if o.record:
                record_depth(o.record, trail + [name])
    for name in cat.records:
        record_depth(name, [])

    keys = set()
    for b in cat.behaviors:
        if b.key in keys:
            raise DataError(b.line, f"the behavior {b.key!r} is given twice")
        keys.add(b.key)
        if not b.description:
            raise DataError(b.line, f"the behavior {b.key!r} has no description")
        for o in b.options:
            if o.key in common_keys:
                raise DataError(o.line, f"{o.key!r} is a common option")
        check_fields(b.options, f"the behavior {b.key!r}")

    by_key = {b.key: b for b in cat.behaviors}
    seen = set()
    for line, bk, ok, text, _ in cat.conversions:
        b = by_key.get(bk)
        opt = next((o for o in b.options if o.key == ok), None) if b else None
        if opt is None or opt.type != "string":
            raise DataError(line, f"convert: {bk}.{ok} is not a text option of a behavior")
        if (bk, ok, text) in seen:
            raise DataError(line, f"convert: {bk}.{ok} {text} given twice")
        seen.add((bk, ok, text))


def behavior_description(cat, b):
    # "@none": the platform gives the behaviour no text of its own, only the fixed sentences.
    parts = [] if b.description == "@none" else [b.description]
    if b.internal:
        parts.append(cat.texts["internal"])
    parts.append(cat.texts["includes" if b.includes else "no-includes"])
    return " ".join(parts)


def c_string(text):
    """A C++ string literal of the text's UTF-8 bytes."""
    out = ['"']
    prev_hex = False
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            if prev_hex and ch in "0123456789abcdefABCDEF":
                out.append('""')  # a hex escape would swallow the digit
            out.append(ch)
            prev_hex = False
            continue
        else:
            out.append(f"\\x{byte:02x}")
            prev_hex = True
            continue
        prev_hex = False
    out.append('"')
    return "".join(out)


def c_int(value):
    """An int64_t literal; the lowest value has none of its own."""
    return "INT64_MIN" if value == INT64_MIN else str(value)


class Layout:
    """Places every option map in one flat entry table: each map's entries contiguous."""

    def __init__(self, cat):
        self.cat = cat
        self.entries = []  # rows: dict
        self.records = {}  # record name -> (first, count)
        self.texts = []  # enum values, flattened
        self.text_lists = {}  # tuple -> index
        self.text_spans = []
        self.ints = []
        self.int_lists = {}
        self.int_spans = []
        self.ranges = {}
        self.range_rows = []
        self.pattern_index = {label: i for i, label in enumerate(cat.patterns)}

    def text_list(self, values):
        key = tuple(values)
        if key not in self.text_lists:
            self.text_lists[key] = len(self.text_spans)
            self.text_spans.append((len(self.texts), len(values)))
            self.texts.extend(values)
        return self.text_lists[key]

    def int_list(self, values):
        key = tuple(values)
        if key not in self.int_lists:
            self.int_lists[key] = len(self.int_spans)
            self.int_spans.append((len(self.ints), len(values)))
            self.ints.extend(values)
        return self.int_lists[key]

    def range_row(self, lo, hi):
        if (lo, hi) not in self.ranges:
            self.ranges[(lo, hi)] = len(self.range_rows)
            self.range_rows.append((lo, hi))
        return self.ranges[(lo, hi)]

    def record(self, name):
        if name not in self.records:
            # Reserve first so that a record inside this one lands after it.
            self.records[name] = self.place(self.cat.records[name][1])
        return self.records[name]

    def place(self, fields):
        first = len(self.entries)
        rows = []
        for o in fields:
            row = {"opt": o, "arg": 0, "first": 0, "count": 0}
            self.entries.append(row)
            rows.append(row)
        for row in rows:
            o = row["opt"]
            if o.rule == "pattern":
                row["arg"] = self.pattern_index[o.rule_arg]
            elif o.rule == "any":
                row["arg"] = self.int_list([self.pattern_index[x] for x in o.rule_arg])
            elif o.rule == "enum":
                row["arg"] = self.text_list(o.rule_arg)
            elif o.rule == "ints":
                row["arg"] = self.int_list(o.rule_arg)
            elif o.rule in ("range", "length"):
                row["arg"] = self.range_row(*o.rule_arg)
            if o.type in ("block", "blocks"):
                span = self.record(o.record) if o.record else self.place(o.fields)
                row["first"], row["count"] = span
        return first, len(fields)


def emit(cat, symbol, source_name):
    layout = Layout(cat)
    common = layout.place(cat.common)
    behaviors = []
    for b in sorted(cat.behaviors, key=lambda b: b.key):
        behaviors.append((b, layout.place(b.options)))
    for name in cat.records:
        layout.record(name)
    sizes = [len(layout.entries), len(layout.texts), len(layout.ints), len(cat.patterns),
             len(layout.range_rows), len(layout.text_spans), len(layout.int_spans)]
    if max(sizes) > U16_MAX:
        raise DataError(1, "the catalogue outgrew the 16-bit indexes of its tables")

    ns = "providers::property::ruleformats::catalogue"
    out = [
        f"// Generated by gen_catalogue.py from {source_name}; edit the data file, not this one.",
        "// clang-format off",
        f"namespace {ns} {{",
        f"namespace gen_{symbol} {{",
        "",
        "constexpr Pattern kPatterns[] = {",
    ]
    for label, text in cat.patterns.items():
        out.append(f"    {{{c_string(label)}, {c_string(text)}}},")
    out.append("};")

    def array(decl, rows, empty):
        out.append(decl + " = {")
        out.extend(rows if rows else [empty])
        out.append("};")

    array("constexpr const char* kTexts[]", [f"    {c_string(t)}," for t in layout.texts],
          "    nullptr,")
    array("constexpr Span kTextLists[]", [f"    {{{a}, {n}}}," for a, n in layout.text_spans],
          "    {0, 0},")
    array("constexpr int64_t kInts[]", [f"    {c_int(v)}," for v in layout.ints], "    0,")
    array("constexpr Span kIntLists[]", [f"    {{{a}, {n}}}," for a, n in layout.int_spans],
          "    {0, 0},")
    array("constexpr Range kRanges[]",
          [f"    {{{c_int(lo)}, {c_int(hi)}}}," for lo, hi in layout.range_rows],
          "    {0, 0},")

    out.append("constexpr Entry kEntries[] = {")
    for row in layout.entries:
        o = row["opt"]
        desc = expand_description(cat, o.line, o.description)
        out.append(
            f"    {{{c_string(o.key)}, {c_string(desc)}, Kind::{KIND_NAMES[o.type]}, "
            f"Rule::{RULE_NAMES[o.rule]}, {'true' if o.sensitive else 'false'}, {row['arg']}, "
            f"{row['first']}, {row['count']}}},")
    out.append("};")

    out.append("constexpr const char* kAreas[] = {")
    out.extend(f"    {c_string(a)}," for a in cat.areas)
    out.append("};")

    out.append("constexpr Behavior kBehaviors[] = {")
    for b, (first, count) in behaviors:
        out.append(f"    {{{c_string(b.key)}, {c_string(behavior_description(cat, b))}, "
                   f"{b.area}, {'true' if b.includes else 'false'}, "
                   f"{'true' if b.internal else 'false'}, {first}, {count}}},")
    out.append("};")

    out.append("constexpr RecordRow kRecords[] = {")
    for name in cat.records:
        first, count = layout.records[name]
        out.append(f"    {{{c_string(name)}, {first}, {count}}},")
    out.append("};")

    array("constexpr Rename kRenames[]",
          [f"    {{{c_string(k)}, {c_string(v)}}}," for k, v in cat.renames.items()],
          "    {nullptr, nullptr},")
    array("constexpr Conversion kConversions[]",
          [f"    {{{c_string(b)}, {c_string(o)}, {c_string(t)}, {c_int(v)}}},"
           for _, b, o, t, v in cat.conversions], "    {nullptr, nullptr, nullptr, 0},")

    def span_of(name, n):
        return f"std::span({name}, {n})"

    out += [
        "",
        f"}}  // namespace gen_{symbol}",
        "",
        f"constexpr Tables {symbol}{{",
        f"    .patterns = {span_of(f'gen_{symbol}::kPatterns', len(cat.patterns))},",
        f"    .texts = {span_of(f'gen_{symbol}::kTexts', len(layout.texts))},",
        f"    .textLists = {span_of(f'gen_{symbol}::kTextLists', len(layout.text_spans))},",
        f"    .ints = {span_of(f'gen_{symbol}::kInts', len(layout.ints))},",
        f"    .intLists = {span_of(f'gen_{symbol}::kIntLists', len(layout.int_spans))},",
        f"    .ranges = {span_of(f'gen_{symbol}::kRanges', len(layout.range_rows))},",
        f"    .entries = {span_of(f'gen_{symbol}::kEntries', len(layout.entries))},",
        f"    .common = Span{{{common[0]}, {common[1]}}},",
        f"    .areas = {span_of(f'gen_{symbol}::kAreas', len(cat.areas))},",
        f"    .behaviors = {span_of(f'gen_{symbol}::kBehaviors', len(behaviors))},",
        f"    .records = {span_of(f'gen_{symbol}::kRecords', len(cat.records))},",
        f"    .renames = {span_of(f'gen_{symbol}::kRenames', len(cat.renames))},",
        f"    .conversions = {span_of(f'gen_{symbol}::kConversions', len(cat.conversions))},",
        "};",
        "",
        f"}}  // namespace {ns}",
        "// clang-format on",
        "",
    ]
    return "\n".join(out)


def generate(data_path, symbol):
    cat = parse(data_path)
    check(cat)
    return emit(cat, symbol, os.path.basename(data_path))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--symbol", required=True, help="the C++ name of the Tables constant")
    ap.add_argument("--output", required=True)
    ap.add_argument("data")
    args = ap.parse_args(argv)
    if not re.match(r"^k[A-Za-z0-9]+$", args.symbol):
        print(f"gen_catalogue: bad symbol {args.symbol!r}", file=sys.stderr)
        return 2
    try:
        text = generate(args.data, args.symbol)
    except DataError as e:
        print(f"{args.data}:{e.line}: {e.message}", file=sys.stderr)
        return 1
    except (OSError, UnicodeDecodeError) as e:
        print(f"gen_catalogue: {e}", file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    tmp = args.output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
