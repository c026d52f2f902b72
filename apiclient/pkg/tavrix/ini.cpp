#include "apiclient/pkg/tavrix/ini.h"

#include "base/fmt/fmt.h"

namespace tavrix::ini {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  size_t start = s.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(blanks);
  return s.substr(start, end - start + 1);
}

base::Result<File> Parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  File file;
  std::string current = "default";
  int line_no = 0;
  while (!text.empty()) {
    ++line_no;
    size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        return {{}, base::Errorf("line %d: unclosed section header", line_no)};
      }
      current = std::string(Trim(line.substr(1, line.size() - 2)));
      file[current];
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return {{}, base::Errorf("line %d: key-value delimiter not found", line_no)};
    }
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) return {{}, base::Errorf("line %d: empty key name", line_no)};
    std::string_view value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    file[current][std::string(key)] = std::string(value);
  }
  return {std::move(file), nullptr};
}

}  // namespace tavrix::ini
