// The static tables of a behaviour catalogue and the start-up loop that turns them into
// schemas. The tables are generated from a data file (catalogue/gen_catalogue.py); they hold
// only plain data, so a catalogue of thousands of options costs the compiler little and the
// program nothing until the registry asks for its schemas.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property::ruleformats::catalogue {

enum class Kind : uint8_t { Bool, Int, Float, String, Strings, Block, Blocks };

// The value rule of an entry and what its argument indexes.
enum class Rule : uint8_t {
  None,
  Pattern,   // patterns
  AnyOf,     // intLists: pattern indexes
  Enum,      // textLists
  IntSet,    // intLists
  IntRange,  // ranges
  Length,    // ranges
};

struct Pattern {
  const char* label;
  const char* text;
};

struct Span {
  uint16_t first;
  uint16_t count;
};

struct Range {
  int64_t min;
  int64_t max;
};

// One option entry. Blocks hold their fields as the entries [first, first + count).
struct Entry {
  const char* key;
  const char* description;  // "" for none
  Kind kind;
  Rule rule;
  bool sensitive;
  uint16_t arg;
  uint16_t first;
  uint16_t count;
};

struct Behavior {
  const char* key;
  const char* description;
  uint16_t area;
  bool includes;
  bool internal;
  uint16_t first;
  uint16_t count;
};

struct RecordRow {
  const char* name;
  uint16_t first;
  uint16_t count;
};

struct Rename {
  const char* plain;     // the plain lowerCamel conversion
  const char* platform;  // the platform's spelling
};

// A value text of a behaviour's option that the rule tree holds as an integer.
struct Conversion {
  const char* behavior;
  const char* option;
  const char* text;
  int64_t value;
};

struct Tables {
  std::span<const Pattern> patterns;
  std::span<const char* const> texts;
  std::span<const Span> textLists;
  std::span<const int64_t> ints;
  std::span<const Span> intLists;
  std::span<const Range> ranges;
  std::span<const Entry> entries;
  Span common;
  std::span<const char* const> areas;
  std::span<const Behavior> behaviors;  // in key order
  std::span<const RecordRow> records;
  std::span<const Rename> renames;
  std::span<const Conversion> conversions;
};

// The catalogue map: behaviour key -> an optional list of at most one option block, whose
// options are the common ones and the behaviour's own. Every call builds new schema objects
// and new validators.
SchemaMap buildBehaviors(const Tables& t);

// The rule format's tables: the camelCase paths of all one-element blocks, the name
// corrections and the value conversions.
FormatTables buildFormatTables(const Tables& t);

// The fields of a nested record, built afresh; empty for an unknown name.
SchemaMap buildRecord(const Tables& t, std::string_view name);

// The generated tables of the rules_v2023_01_05 catalogue.
const Tables& rulesV20230105();

// The validator of one entry; null when it has no value rule.
sdk::schema::SchemaValidateDiagFunc buildValidator(const Tables& t, const Entry& e);

}  // namespace providers::property::ruleformats::catalogue
