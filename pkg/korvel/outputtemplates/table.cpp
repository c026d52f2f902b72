/*
 * Cuts executed template text into rows and cells and draws them as a boxed table. RenderTable
 * works in two passes: it first splits every cell into lines and finds the column widths, then
 * draws the title, the header and the rows with those widths. Drawing has to wait for the full
 * measurement because the title box and the rules depend on the final widths. Drawn widths count
 * characters, while WidenToKey compares the lengths of its two texts in bytes.
 */
#include <algorithm>

#include "base/strcase/strcase.h"
#include "base/utf8/utf8.h"
#include "pkg/korvel/outputtemplates/outputtemplates.h"

namespace korvel::outputtemplates {
namespace {

size_t runes(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += base::utf8::Decode(s, i).size) ++n;
  return n;
}

// The first `count` runes of s (all of it when shorter), and the rest.
std::pair<std::string_view, std::string_view> cutRunes(std::string_view s, size_t count) {
  // Advances by whole characters, so a cut cannot split a multi-byte one.
  size_t i = 0;
  for (; i < s.size() && count > 0; --count) i += base::utf8::Decode(s, i).size;
  return {s.substr(0, i), s.substr(i)};
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The lines of one cell: tabs widened, carriage returns dropped.
std::vector<std::string> cellLines(std::string_view cell) {
  // Starts with one line, so an empty cell still has a line to draw; "a\n" gives two, the second
  // empty.
  std::vector<std::string> lines(1);
  for (char c : cell) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\t') {
      lines.back() += "    ";
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// Only adds blanks and never shortens: a text wider than width would push the frame to the right,
// so widths must be final before drawing.
void pad(std::string& out, std::string_view text, size_t width) {
  out += text;
  for (size_t n = runes(text); n < width; ++n) out.push_back(' ');
}

}  // namespace

std::vector<std::string> SplitTitles(std::string_view titles) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t bar = titles.find('|', start);
    // Each cut leaves a piece on both sides, so "A|" gives "A" and an empty title, and an empty
    // text gives one empty title. The result is never empty.
    out.emplace_back(titles.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

std::vector<std::vector<std::string>> SplitRows(std::string_view executed) {
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  while (true) {
    size_t comma = executed.find(',', start);
    // Commas are cut before bars, so a cell cannot reach across two rows.
    rows.push_back(SplitTitles(
        executed.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) return rows;
    start = comma + 1;
  }
}

std::vector<size_t> WidenToKey(std::string_view titles, std::string_view key) {
  if (titles.size() >= key.size()) return {};
  std::vector<std::string> columns = SplitTitles(titles);
  // The check above keeps this subtraction from wrapping below zero.
  size_t shortfall = key.size() - titles.size();
  std::vector<size_t> widths;
  for (size_t i = 0; i < columns.size(); ++i) {
    // For "A|B" and a key of 8 bytes the shortfall is 5: each column gains 2 and the first one
    // more, giving 4 and 3.
    widths.push_back(runes(columns[i]) + shortfall / columns.size() +
                     (i < shortfall % columns.size() ? 1 : 0));
  }
  return widths;
}

std::string RenderTable(const Table& table) {
  // Every line of every cell, the header first.
  std::vector<std::vector<std::vector<std::string>>> lines;
  size_t columns = table.header.size();
  {
    std::vector<std::vector<std::string>> header;
    for (const auto& title : table.header)
      header.push_back(cellLines(base::strcase::ToUpper(title)));
    lines.push_back(std::move(header));
  }
  for (const auto& row : table.rows) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& cell : row) cells.push_back(cellLines(cell));
    // A row may have more cells than the header; the table then grows to the longest row.
    columns = std::max(columns, cells.size());
    lines.push_back(std::move(cells));
  }
  std::vector<size_t> widths(columns, 0);
  for (size_t c = 0; c < columns && c < table.minWidths.size(); ++c) widths[c] = table.minWidths[c];
  for (auto& row : lines) {
    // Fills short rows, the header included, with cells of one empty line, so measuring and
    // drawing can index every column.
    row.resize(columns, std::vector<std::string>(1));
    for (size_t c = 0; c < columns; ++c) {
      for (const auto& l : row[c]) widths[c] = std::max(widths[c], runes(l));
    }
  }

  size_t inner = 0;  // the width between "| " and " |"
  // Each column takes its width plus the 3 characters of " | ", and the surplus 3 are removed
  // below. Widths 5, 2 and 1 give 17 and then 14. Without columns the result stays 0 instead of
  // wrapping.
  for (size_t w : widths) inner += w + 3;
  inner = inner >= 3 ? inner - 3 : 0;

  std::string rule = "+";
  for (size_t w : widths) {
    // The two extra dashes cover the blanks around a cell.
    rule.append(w + 2, '-');
    rule.push_back('+');
  }
  std::string out;
  out += "+";
  // The same length as rule, but without crossings, since the title spans all columns.
  out.append(inner + 2, '-');
  out += "+\n";
  std::string_view title = table.title;
  // Runs at least once, so an empty title still gets its line.
  do {
    // With an inner width of 0 a cut would take nothing and the loop would never end, so the whole
    // title is taken at once.
    auto [chunk, rest] = inner > 0 ? cutRunes(title, inner) : std::pair{title, std::string_view()};
    out += "| ";
    pad(out, trim(chunk), inner);
    out += " |\n";
    title = rest;
  } while (!title.empty());
  out += rule + "\n";
  auto drawRow = [&](const std::vector<std::vector<std::string>>& row) {
    // A row is as tall as its tallest cell; shorter cells are filled with blank lines so the frame
    // stays closed.
    size_t height = 1;
    for (const auto& cell : row) height = std::max(height, cell.size());
    for (size_t h = 0; h < height; ++h) {
      out += "|";
      for (size_t c = 0; c < columns; ++c) {
        out += " ";
        pad(out, h < row[c].size() ? std::string_view(row[c][h]) : std::string_view(), widths[c]);
        out += " |";
      }
      out += "\n";
    }
  };
  drawRow(lines.front());
  out += rule + "\n";
  // Starts at 1 because the header is entry 0 and has been drawn above.
  for (size_t r = 1; r < lines.size(); ++r) drawRow(lines[r]);
  out += rule;
  return out;
}

}  // namespace korvel::outputtemplates
