#include "base/strcase/strcase.h"

namespace base::strcase {
namespace {

bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
char toLower(char c) {
  return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
char toUpper(char c) {
  return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isSeparator(char c) {
  return c == '_' || c == '-' || c == ' ' || c == '.';
}

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string ToLowerCamel(std::string_view in) {
  std::string_view s = trim(in);
  std::string out;
  out.reserve(s.size());
  bool capNext = false;
  bool prevIsCap = false;
  for (char v : s) {
    const bool vIsCap = isUpper(v);
    const bool vIsLow = isLower(v);
    if (out.empty()) {
      v = toLower(v);
    } else if (capNext) {
      v = toUpper(v);
    } else if (prevIsCap && vIsCap) {
      v = toLower(v);
    }
    prevIsCap = vIsCap;
    if (vIsCap || vIsLow) {
      out.push_back(v);
      capNext = false;
    } else if (isDigit(v)) {
      out.push_back(v);
      capNext = true;
    } else {
      capNext = isSeparator(v) && !out.empty();
    }
  }
  return out;
}

std::string ToSnake(std::string_view in) {
  std::string_view s = trim(in);
  std::string out;
  out.reserve(s.size() + 4);
  for (size_t i = 0; i < s.size(); i++) {
    const char v = s[i];
    const bool vIsCap = isUpper(v), vIsLow = isLower(v), vIsNum = isDigit(v);
    if (i + 1 < s.size()) {
      const char next = s[i + 1];
      const bool nextIsCap = isUpper(next), nextIsLow = isLower(next), nextIsNum = isDigit(next);
      if ((vIsCap && (nextIsLow || nextIsNum)) || (vIsLow && (nextIsCap || nextIsNum)) ||
          (vIsNum && (nextIsCap || nextIsLow))) {
        // The last capital of a run that goes on in lower case starts a new word.
        if (vIsCap && nextIsLow && i > 0 && isUpper(s[i - 1])) out.push_back('_');
        out.push_back(toLower(v));
        if (vIsLow || vIsNum || nextIsNum) out.push_back('_');
        continue;
      }
    }
    out.push_back(isSeparator(v) ? '_' : toLower(v));
  }
  return out;
}

}  // namespace base::strcase
