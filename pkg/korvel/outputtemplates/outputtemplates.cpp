/*
 * Turns an output template and a value into the final text, and supplies the functions that
 * templates may call. Render parses and executes the template, then passes the executed text to
 * Finish, which either returns it as it is or cuts it into a Table and has it drawn. The template
 * functions share one pattern: check the argument count with WantArgs, convert each argument, and
 * return the first error met, which fails the call.
 */
#include "pkg/korvel/outputtemplates/outputtemplates.h"

#include <span>
#include <utility>

#include "base/fmt/fmt.h"

namespace korvel::outputtemplates {
namespace {

using base::tmpl::Value;

base::Result<Value> quote(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [s, err] = args[0].ToText();
  if (err) return {{}, err};
  return {Value("\"" + s + "\""), nullptr};
}

base::Result<Value> marshal(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [json, err] = args[0].ToJSON();
  // The error is dropped on purpose of the return value: a value that cannot be encoded leaves an
  // empty text, and the rest of the template still runs.
  if (err) return {Value(""), nullptr};
  return {Value(std::move(json)), nullptr};
}

base::Result<Value> dash(std::span<const Value> args) {
  if (auto err = WantArgs(args, 1)) return {{}, err};
  auto [n, err] = args[0].ToInt();
  if (err) return {{}, err};
  if (n == 0) return {Value("-"), nullptr};
  return {Value(std::to_string(n)), nullptr};
}

base::Result<Value> substring(std::span<const Value> args) {
  if (auto err = WantArgs(args, 3)) return {{}, err};
  auto startArg = args[0].ToInt();
  if (startArg.err) return {{}, startArg.err};
  auto endArg = args[1].ToInt();
  if (endArg.err) return {{}, endArg.err};
  auto textArg = args[2].ToText();
  if (textArg.err) return {{}, textArg.err};
  const int64_t start = startArg.value, end = endArg.value;
  const std::string& s = textArg.value;
  const auto size = int64_t(s.size());
  // Reports the positions as the caller gave them, not the adjusted ones.
  auto outside = [&] {
    return base::Errorf("slice bounds out of range [%d:%d] with length %d", start, end, size);
  };
  int64_t from = start, to = end;
  // With a negative start the end is not clamped, so it must lie within the text: -1 3 over
  // "abcdef" gives "abc", while -1 -1 fails.
  if (start < 0) {
    if (end < 0 || end > size) return {{}, outside()};
    from = 0;
  } else {
    // A start equal to the length is accepted and gives an empty text; only a start beyond it
    // fails.
    if (start > size) return {{}, outside()};
    // The end is clamped before it is compared with the start: 2 99 over "abcdef" becomes 2 to 6,
    // "cdef", while 2 1 stays as it is and fails below.
    if (end < 0 || end > size) to = size;
    if (to < from) return {{}, outside()};
  }
  // A cut inside a multi-byte character moves back to that character's start, so the chunk
  // never holds half a character.
  auto back = [&](int64_t i) {
    while (i > 0 && i < size && (static_cast<unsigned char>(s[size_t(i)]) & 0xC0) == 0x80) --i;
    return i;
  };
  // Both ends move by the same rule, so chunks that share a boundary still join without loss or
  // overlap, and to never falls below from. For the two-byte "é", 0 1 gives an empty text and 1 2
  // gives the whole character.
  from = back(from);
  to = back(to);
  return {Value(s.substr(size_t(from), size_t(to - from))), nullptr};
}

base::Result<Value> splitprefix(std::span<const Value> args) {
  if (auto err = WantArgs(args, 2)) return {{}, err};
  auto [sep, serr] = args[0].ToText();
  if (serr) return {{}, serr};
  auto [s, terr] = args[1].ToText();
  if (terr) return {{}, terr};
  Value::MapType chunks;
  size_t index = 0;
  if (sep.empty()) {
    // Go's strings.Split with an empty separator: one chunk per rune.
    for (size_t i = 0; i < s.size();) {
      size_t n = 1;
      while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
      // The postfix increment numbers the chunks from "_0" without gaps. An empty text gives an
      // empty map in this branch.
      chunks.emplace("_" + std::to_string(index++), Value(s.substr(i, n)));
      i += n;
    }
    return {Value::Map(std::move(chunks)), nullptr};
  }
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    // After the last separator the count is npos, which takes the remaining text. "a.b" cut at "."
    // gives _0 "a" and _1 "b"; "a." gives _1 as an empty chunk, and an empty text gives just an
    // empty _0.
    chunks.emplace("_" + std::to_string(index++),
                   Value(s.substr(start, at == std::string::npos ? at : at - start)));
    if (at == std::string::npos) break;
    start = at + sep.size();
  }
  return {Value::Map(std::move(chunks)), nullptr};
}

base::Result<Value> replace(std::span<const Value> args) {
  if (auto err = WantArgs(args, 3)) return {{}, err};
  auto [from, ferr] = args[0].ToText();
  if (ferr) return {{}, ferr};
  auto [to, terr] = args[1].ToText();
  if (terr) return {{}, terr};
  auto [s, serr] = args[2].ToText();
  if (serr) return {{}, serr};
  std::string out;
  if (from.empty()) {
    // Go's strings.ReplaceAll with an empty old text: the new one before every rune and at
    // the end.
    out += to;
    // Copies one whole character per round, a lead byte and its continuation bytes: "ab" with "-"
    // becomes "-a-b-".
    for (size_t i = 0; i < s.size();) {
      size_t n = 1;
      while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
      out.append(s, i, n);
      out += to;
      i += n;
    }
    return {Value(std::move(out)), nullptr};
  }
  size_t start = 0;
  while (true) {
    size_t at = s.find(from, start);
    if (at == std::string::npos) break;
    out.append(s, start, at - start);
    out += to;
    // The search goes on in the source text, so inserted text is not searched again: replacing "a"
    // by "aa" in "aba" gives "aabaa" and ends.
    start = at + from.size();
  }
  // The tail after the last match, or the whole text when nothing matched.
  out.append(s, start);
  return {Value(std::move(out)), nullptr};
}

}  // namespace

base::error WantArgs(std::span<const base::tmpl::Value> args, size_t n) {
  if (args.size() == n) return nullptr;
  return base::Errorf("wrong number of args: want %d got %d", int(n), int(args.size()));
}

const base::tmpl::FuncMap& CommonFuncs() {
  // One table serves all callers, so it is handed out as const.
  static const base::tmpl::FuncMap funcs{
      {"quote", quote},         {"marshal", marshal},         {"dash", dash},
      {"substring", substring}, {"splitprefix", splitprefix}, {"replace", replace},
  };
  return funcs;
}

Rendered Render(const OutputTemplate& tmpl, std::string_view key, const base::tmpl::Value& value,
                const base::tmpl::FuncMap& funcs, const Layout& layout) {
  base::tmpl::Set set;
  set.Funcs(funcs);
  if (auto err = set.Parse("", tmpl.TemplateString)) return {{}, err, false};
  std::string executed;
  // executed may already hold output from before the failing call; the empty text returned here
  // discards it.
  if (auto err = set.Execute("", value, executed)) return {{}, err, true};
  return {Finish(tmpl, key, executed, layout), nullptr, true};
}

std::string Finish(const OutputTemplate& tmpl, std::string_view key, std::string_view executed,
                   const Layout& layout) {
  if (tmpl.TemplateType != Tabular) return "\n" + std::string(executed);
  Table table{
      .title = layout.titleIsKey ? std::string(key) : tmpl.TemplateName,
      .header = SplitTitles(tmpl.TableTitle),
      .rows = SplitRows(executed),
  };
  // Otherwise minWidths stays empty and the contents alone set the column widths.
  if (layout.widenToKey) table.minWidths = WidenToKey(tmpl.TableTitle, key);
  // RenderTable ends at its closing rule without a line break, so the last one is added here.
  return "\n" + RenderTable(table) + "\n";
}

}  // namespace korvel::outputtemplates
