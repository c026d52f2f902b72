/*
 * Turns template source into a flat vector of tokens in one forward pass. Outside actions it
 * copies text up to the next left delimiter; inside one it picks a rule by the first character of
 * each token until the right delimiter closes the action. Both modes advance the same position,
 * and whitespace next to trim markers is dropped here, so the parser receives text that is already
 * trimmed. Tokens stay undecoded: escapes and number values are left to the parser. The first
 * error becomes an Error token and ends the pass.
 */
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/template/internal.h"

namespace base::tmpl::detail {
namespace {

constexpr std::string_view kLeftComment = "/*";
constexpr std::string_view kRightComment = "*/";

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// Bytes from 0x80 up count as word characters, so a UTF-8 letter in a name is kept whole without
// being decoded.
bool isAlnum(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u == '_' || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
         u >= 0x80;
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Go's %#U of the rune at the start of s.
std::string describeRune(std::string_view s) {
  // s must not be empty. A lead byte whose sequence is cut short matches no branch and is shown as
  // a single byte. '%' gives U+0025 '%', while control characters get the code alone.
  unsigned char c = static_cast<unsigned char>(s[0]);
  uint32_t r = c;
  size_t n = 1;
  if (c >= 0xC0 && c < 0xE0 && s.size() >= 2) {
    r = ((c & 0x1F) << 6) | (s[1] & 0x3F);
    n = 2;
  } else if (c >= 0xE0 && c < 0xF0 && s.size() >= 3) {
    r = ((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    n = 3;
  } else if (c >= 0xF0 && s.size() >= 4) {
    r = ((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
    n = 4;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", r);
  std::string out = buf;
  if (r >= 0x20 && r != 0x7F) {
    out += " '";
    out.append(s.substr(0, n));
    out += "'";
  }
  return out;
}

// Good for one Run, which moves the tokens out. The input is only viewed, so its storage must last
// until Run returns; delimiters and token values are owned copies. An empty delimiter falls back
// to the default one.
class Lexer {
 public:
  Lexer(std::string_view input, std::string_view left, std::string_view right)
      : in_(input), left_(left.empty() ? "{{" : left), right_(right.empty() ? "}}" : right) {}

  std::vector<Token> Run() {
    while (lexText()) {
    }
    return std::move(toks_);
  }

 private:
  int lineAt(size_t pos) {
    for (; counted_ < pos && counted_ < in_.size(); ++counted_) {
      if (in_[counted_] == '\n') ++line_;
    }
    return line_;
  }
  void emit(Tok t, size_t start, size_t end) {
    toks_.push_back(
        Token{t, int(start), lineAt(start), std::string(in_.substr(start, end - start))});
  }
  void emitText(Tok t, size_t start, std::string val) {
    toks_.push_back(Token{t, int(start), lineAt(start), std::move(val)});
  }
  // The false result travels up to Run and stops it, which is why an Error token is always the
  // last.
  bool fail(size_t at, std::string msg) {
    toks_.push_back(Token{Tok::Error, int(at), lineAt(at), std::move(msg)});
    return false;
  }
  bool rest(size_t at, std::string_view prefix) const {
    return at <= in_.size() && in_.substr(at).starts_with(prefix);
  }
  // Whitespace must follow the dash, so {{- 3}} trims while {{-3}} holds a negative number.
  bool leftTrimAt(size_t at) const {  // at: just after the left delimiter
    return at + 1 < in_.size() && in_[at] == '-' && isSpace(in_[at + 1]);
  }
  bool rightTrimAt(size_t at) const {  // " -" and the right delimiter
    return at + 2 <= in_.size() && isSpace(in_[at]) && in_[at + 1] == '-' && rest(at + 2, right_);
  }
  size_t skipSpace(size_t at) const {
    while (at < in_.size() && isSpace(in_[at])) ++at;
    return at;
  }

  // Text up to the next action; false at the end of input or after an error.
  bool lexText() {
    size_t start = pos_;
    size_t found = in_.find(left_, pos_);
    if (found == std::string_view::npos) {
      if (pos_ < in_.size()) emit(Tok::Text, pos_, in_.size());
      emitText(Tok::EOF_, in_.size(), "");
      return false;
    }
    size_t after = found + left_.size();
    bool trim = leftTrimAt(after);
    size_t end = found;
    if (trim) {
      while (end > start && isSpace(in_[end - 1])) --end;
    }
    if (end > start) emit(Tok::Text, start, end);
    // Passes the dash and one space character. The comment test below needs this position to
    // recognise a comment after a trim marker.
    pos_ = after + (trim ? 2 : 0);
    if (rest(pos_, kLeftComment)) return lexComment(found);
    emit(Tok::LeftDelim, found, after);
    return lexInsideAction();
  }

  bool lexComment(size_t delimPos) {
    size_t close = in_.find(kRightComment, pos_ + kLeftComment.size());
    if (close == std::string_view::npos) return fail(delimPos, "unclosed comment");
    size_t after = close + kRightComment.size();
    std::string body(in_.substr(pos_, after - pos_));
    // The closing delimiter, with or without a trim marker, has to follow the comment directly.
    // The 2 covers the space and the dash.
    if (rightTrimAt(after)) {
      pos_ = skipSpace(after + 2 + right_.size());
    } else if (rest(after, right_)) {
      pos_ = after + right_.size();
    } else {
      return fail(delimPos, "comment ends before closing delimiter");
    }
    emitText(Tok::Comment, delimPos, std::move(body));
    return true;
  }

  // Tells whether a word may end at this point. In .A.B the second dot ends the first Field, so
  // two tokens result, while .A% is an error.
  bool atTerminator(size_t at) const {
    if (at >= in_.size()) return true;
    char c = in_[at];
    if (isSpace(c)) return true;
    switch (c) {
      case '.':
      case ',':
      case '|':
      case ':':
      case ')':
      case '(':
        return true;
      default:
        return rest(at, right_);
    }
  }

  bool lexInsideAction() {
    // Number of parens still open. Dropping below zero is reported at the stray paren, a positive
    // count at the closing delimiter.
    int parens = 0;
    for (;;) {
      // Has to be tested before spaces and signs: the space and dash of a trim marker would
      // otherwise become a Space and a Number.
      bool trim = rightTrimAt(pos_);
      if (trim || rest(pos_, right_)) {
        if (parens > 0) return fail(pos_, "unclosed left paren");
        size_t start = trim ? pos_ + 2 : pos_;
        emit(Tok::RightDelim, start, start + right_.size());
        pos_ = start + right_.size();
        if (trim) pos_ = skipSpace(pos_);
        return true;
      }
      if (pos_ >= in_.size()) return fail(pos_, "unclosed action");
      size_t start = pos_;
      char c = in_[pos_];
      if (isSpace(c)) {
        while (pos_ < in_.size() && isSpace(in_[pos_]) && !rightTrimAt(pos_)) ++pos_;
        if (pos_ == start) {  // the trim marker itself; handled at the top
          continue;
        }
        emit(Tok::Space, start, pos_);
        continue;
      }
      switch (c) {
        case '=':
          ++pos_;
          emit(Tok::Assign, start, pos_);
          continue;
        case ':':
          if (!rest(pos_ + 1, "=")) return fail(pos_, "expected :=");
          pos_ += 2;
          emit(Tok::Declare, start, pos_);
          continue;
        case '|':
          ++pos_;
          emit(Tok::Pipe, start, pos_);
          continue;
        case ',':
          ++pos_;
          emit(Tok::Comma, start, pos_);
          continue;
        case '(':
          ++pos_;
          ++parens;
          emit(Tok::LeftParen, start, pos_);
          continue;
        case ')':
          ++pos_;
          if (--parens < 0) return fail(start, "unexpected right paren");
          emit(Tok::RightParen, start, pos_);
          continue;
        case '"':
          if (!lexQuote('"', Tok::String, "unterminated quoted string")) return false;
          continue;
        case '\'':
          if (!lexQuote('\'', Tok::Char, "unterminated character constant")) return false;
          continue;
        case '`': {
          size_t close = in_.find('`', pos_ + 1);
          if (close == std::string_view::npos) {
            return fail(start, "unterminated raw quoted string");
          }
          pos_ = close + 1;
          emit(Tok::RawString, start, pos_);
          continue;
        }
        case '$':
          ++pos_;
          while (pos_ < in_.size() && isAlnum(in_[pos_])) ++pos_;
          if (!atTerminator(pos_))
            return fail(pos_, "bad character " + describeRune(in_.substr(pos_)));
          emit(Tok::Variable, start, pos_);
          continue;
        case '.':
          // A digit after the dot makes a number such as .5, so a field name cannot start with a
          // digit.
          if (pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1])) {
            if (!lexNumber()) return false;
            continue;
          }
          ++pos_;
          while (pos_ < in_.size() && isAlnum(in_[pos_])) ++pos_;
          if (!atTerminator(pos_))
            return fail(pos_, "bad character " + describeRune(in_.substr(pos_)));
          // If nothing but the dot was consumed, it stands alone as Dot.
          emit(pos_ == start + 1 ? Tok::Dot : Tok::Field, start, pos_);
          continue;
        default:
          break;
      }
      if (c == '+' || c == '-' || isDigit(c)) {
        if (!lexNumber()) return false;
        continue;
      }
      if (isAlnum(c)) {
        while (pos_ < in_.size() && isAlnum(in_[pos_])) ++pos_;
        if (!atTerminator(pos_))
          return fail(pos_, "bad character " + describeRune(in_.substr(pos_)));
        std::string_view word = in_.substr(start, pos_ - start);
        emit(keyword(word), start, pos_);
        continue;
      }
      return fail(start, "unrecognized character in action: " + describeRune(in_.substr(start)));
    }
  }

  static Tok keyword(std::string_view w) {
    static const std::pair<std::string_view, Tok> kWords[] = {
        {"block", Tok::Block},   {"break", Tok::Break}, {"continue", Tok::Continue},
        {"define", Tok::Define}, {"else", Tok::Else},   {"end", Tok::End},
        {"if", Tok::If},         {"range", Tok::Range}, {"template", Tok::Template},
        {"with", Tok::With},     {"nil", Tok::Nil},     {"true", Tok::Bool},
        {"false", Tok::Bool},
    };
    for (const auto& [word, tok] : kWords) {
      if (w == word) return tok;
    }
    return Tok::Identifier;
  }

  // The character after a backslash is passed over, so \" does not end the string, but a line
  // break fails even there. Which escapes are valid is decided when the parser unquotes the value.
  bool lexQuote(char q, Tok t, const char* unterminated) {
    size_t start = pos_++;
    while (true) {
      if (pos_ >= in_.size() || in_[pos_] == '\n') return fail(start, unterminated);
      char c = in_[pos_++];
      if (c == '\\') {
        if (pos_ >= in_.size() || in_[pos_] == '\n') return fail(start, unterminated);
        ++pos_;
      } else if (c == q) {
        break;
      }
    }
    emit(t, start, pos_);
    return true;
  }

  bool accept(std::string_view set) {
    if (pos_ < in_.size() && set.find(in_[pos_]) != std::string_view::npos) {
      ++pos_;
      return true;
    }
    return false;
  }
  void acceptRun(std::string_view set) {
    while (accept(set)) {
    }
  }

  // Checks only the rough shape; the parser converts the value and rejects leftovers such as a
  // lone sign, which passes here as a Number.
  bool lexNumber() {
    size_t start = pos_;
    accept("+-");
    std::string_view digits = "0123456789_";
    if (accept("0")) {
      if (accept("xX")) {
        digits = "0123456789abcdefABCDEF_";
      } else if (accept("oO")) {
        digits = "01234567_";
      } else if (accept("bB")) {
        digits = "01_";
      }
    }
    acceptRun(digits);
    if (accept(".")) acceptRun(digits);
    // The size of the digit set tells the base: 11 characters for decimal, 23 for hexadecimal. So
    // e starts an exponent in 1e3 but is a digit in 0x1e3, where p starts the exponent.
    if (digits.size() == 11 && accept("eE")) {
      accept("+-");
      acceptRun("0123456789_");
    }
    if (digits.size() == 23 && accept("pP")) {
      accept("+-");
      acceptRun("0123456789_");
    }
    // A word character glued to the number is an error, and the message includes the first such
    // character: 12ab is reported as "12a".
    if (pos_ < in_.size() && isAlnum(in_[pos_])) {
      ++pos_;
      return fail(start, "bad number syntax: " + base::Quote(in_.substr(start, pos_ - start)));
    }
    emit(Tok::Number, start, pos_);
    return true;
  }

  std::string_view in_;
  std::string left_, right_;
  size_t pos_ = 0;
  size_t counted_ = 0;
  int line_ = 1;
  std::vector<Token> toks_;
};

}  // namespace

std::vector<Token> Lex(std::string_view input, std::string_view left, std::string_view right) {
  return Lexer(input, left, right).Run();
}

}  // namespace base::tmpl::detail
