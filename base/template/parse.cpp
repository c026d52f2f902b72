/*
 * Parses the tokens by recursive descent into one tree per template, and can turn nodes back into
 * source text for messages. ParseText copies the source, has the parser lex and walk it, and hands
 * the trees over only when the whole text parsed. Statements pass from itemList through
 * textOrAction to action; expressions from pipeline through command and operand to term. These
 * methods share a token index, the visible variables, the range nesting and the current tree, and
 * the last three are saved and restored around each nested template body. Syntax errors throw
 * ParseFailure, which ParseText turns into an error value.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/template/internal.h"
#include "base/utf8/utf8.h"

namespace base::tmpl::detail {

// ---------------------------------------------------------------------------------------------
// Node texts, as error contexts show them.

void ListNode::Write(std::string& out) const {
  for (const auto& n : nodes) n->Write(out);
}
void TextNode::Write(std::string& out) const {
  out += text;
}
void PipeNode::Write(std::string& out) const {
  for (size_t i = 0; i < decl.size(); ++i) {
    if (i > 0) out += ", ";
    out += decl[i];
  }
  if (!decl.empty()) out += is_assign ? " = " : " := ";
  for (size_t i = 0; i < cmds.size(); ++i) {
    if (i > 0) out += " | ";
    cmds[i]->Write(out);
  }
}
void CommandNode::Write(std::string& out) const {
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ' ';
    // term returns the inner pipeline itself for a parenthesized operand, with no node for the
    // parentheses, so they are put back here. Without them f (g 1) would print as f g 1.
    if (args[i]->type == NodeType::Pipe) {
      out += '(';
      args[i]->Write(out);
      out += ')';
    } else {
      args[i]->Write(out);
    }
  }
}
void ActionNode::Write(std::string& out) const {
  out += "{{";
  pipe->Write(out);
  out += "}}";
}
// The output is equivalent source rather than the original. An else-if is stored as a branch
// nested in else_list, so {{if .A}}x{{else if .B}}y{{end}} prints as {{if .A}}x{{else}}{{if
// .B}}y{{end}}{{end}}.
void BranchNode::Write(std::string& out) const {
  const char* name = type == NodeType::If ? "if" : type == NodeType::Range ? "range" : "with";
  out += "{{";
  out += name;
  out += ' ';
  pipe->Write(out);
  out += "}}";
  list->Write(out);
  if (else_list) {
    out += "{{else}}";
    else_list->Write(out);
  }
  out += "{{end}}";
}
void TemplateNode::Write(std::string& out) const {
  out += "{{template ";
  // The name is stored unquoted, so the quotes have to be added again.
  out += Quote(name);
  if (pipe) {
    out += ' ';
    pipe->Write(out);
  }
  out += "}}";
}
void SimpleNode::Write(std::string& out) const {
  switch (type) {
    case NodeType::Break:
      out += "{{break}}";
      break;
    case NodeType::Continue:
      out += "{{continue}}";
      break;
    case NodeType::Dot:
      out += '.';
      break;
    case NodeType::Nil:
      out += "nil";
      break;
    case NodeType::End:
      out += "{{end}}";
      break;
    case NodeType::Else:
      out += "{{else}}";
      break;
    default:
      break;
  }
}
// The parts are stored without dots, so {"A", "B"} gives .A.B with a leading dot.
void FieldNode::Write(std::string& out) const {
  for (const auto& id : ident) {
    out += '.';
    out += id;
  }
}
// The first part already carries its $, so dots go only between parts: {"$x", "A"} gives $x.A.
void VariableNode::Write(std::string& out) const {
  for (size_t i = 0; i < ident.size(); ++i) {
    if (i > 0) out += '.';
    out += ident[i];
  }
}
void ChainNode::Write(std::string& out) const {
  if (node->type == NodeType::Pipe) {
    out += '(';
    node->Write(out);
    out += ')';
  } else {
    node->Write(out);
  }
  for (const auto& f : field) {
    out += '.';
    out += f;
  }
}
void BoolNode::Write(std::string& out) const {
  out += value ? "true" : "false";
}
void NumberNode::Write(std::string& out) const {
  out += text;
}
void StringNode::Write(std::string& out) const {
  // Prints the literal as the source spelled it, not the decoded text.
  out += quoted;
}
void IdentifierNode::Write(std::string& out) const {
  out += ident;
}

namespace {

// Only whitespace text, and lists made up of nothing else, count as empty. An action makes the
// tree non-empty even if it would print nothing.
bool emptyNode(const Node& n) {
  switch (n.type) {
    case NodeType::Text: {
      const auto& t = static_cast<const TextNode&>(n).text;
      return std::all_of(t.begin(), t.end(),
                         [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    }
    case NodeType::List:
      for (const auto& c : static_cast<const ListNode&>(n).nodes) {
        if (!emptyNode(*c)) return false;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

// A tree without a root counts as empty too. Parser::add relies on this to choose between two
// templates of the same name.
bool Tree::Empty() const {
  return !root || emptyNode(*root);
}

// Works the line and column out from the byte offset. The column is a 0-based byte count: with the
// text "ab\ncd" and offset 4, the last newline is at 2, so the result ends in 2:1. The offset
// refers to the whole source, hence parse_name and not the name of a template defined inside it.
// The clamp keeps substr in range.
std::string Location(const Node& n) {
  const Tree* t = n.tree;
  if (!t || !t->text) return "?";
  std::string_view text = *t->text;
  size_t pos = std::min<size_t>(size_t(n.pos), text.size());
  std::string_view before = text.substr(0, pos);
  size_t nl = before.rfind('\n');
  size_t col = nl == std::string_view::npos ? pos : pos - (nl + 1);
  int line = 1 + int(std::count(before.begin(), before.end(), '\n'));
  return t->parse_name + ":" + std::to_string(line) + ":" + std::to_string(col);
}

// The set is built on the first call and shared afterwards. term accepts these names in addition
// to the caller's functions.
const std::set<std::string, std::less<>>& BuiltinNames() {
  static const std::set<std::string, std::less<>> kNames = {
      "and", "or",  "not",   "eq",    "ne",    "lt",     "le",      "gt",
      "ge",  "len", "index", "slice", "print", "printf", "println",
  };
  return kNames;
}

// ---------------------------------------------------------------------------------------------
// Unquoting of Go literals.

namespace {

// Also serves parseUnsigned for every base, which then rejects digits not below the base: f gives
// 15 here but fails in a decimal number.
int hexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One character or escape of a quoted literal at s[i]; appends it (a rune when `rune` is given).
bool unquoteOne(std::string_view s, size_t& i, char quote, std::string& out, uint32_t* rune) {
  // i must lie inside s. On success it moves past the character or escape read; on failure i and
  // out may already have changed, so the callers give up on both.
  char c = s[i];
  if (c != '\\') {
    if (c == quote) return false;
    unsigned char u = static_cast<unsigned char>(c);
    // The lead byte gives the length, which is then cut to what remains of s so that an incomplete
    // sequence at the end is not read past it.
    size_t n = u < 0x80 ? 1 : u < 0xE0 ? 2 : u < 0xF0 ? 3 : 4;
    n = std::min(n, s.size() - i);
    if (rune) {
      uint32_t r = u;
      if (n == 2) r = ((u & 0x1F) << 6) | (s[i + 1] & 0x3F);
      if (n == 3) r = ((u & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      if (n == 4) {
        r = ((u & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
            (s[i + 3] & 0x3F);
      }
      *rune = r;
    }
    // The source bytes are copied as they are, not encoded again from the rune.
    out.append(s.substr(i, n));
    i += n;
    return true;
  }
  // A backslash at the very end has nothing to escape.
  if (++i >= s.size()) return false;
  char e = s[i++];
  uint32_t r = 0;
  switch (e) {
    case 'a':
      r = '\a';
      break;
    case 'b':
      r = '\b';
      break;
    case 'f':
      r = '\f';
      break;
    case 'n':
      r = '\n';
      break;
    case 'r':
      r = '\r';
      break;
    case 't':
      r = '\t';
      break;
    case 'v':
      r = '\v';
      break;
    case '\\':
      r = '\\';
      break;
    case '\'':
    case '"':
      // Only the literal's own quote may be escaped: \' fails in a string and \" fails in a
      // character constant.
      if (e != quote) return false;
      r = uint32_t(e);
      break;
    case 'x':
    case 'u':
    case 'U': {
      // The digit count is fixed at 2, 4 or 8. Eight hex digits fill the 32 bits of r exactly, so
      // the shifts below lose nothing.
      size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (i + n > s.size()) return false;
      for (size_t k = 0; k < n; ++k) {
        int h = hexVal(s[i + k]);
        if (h < 0) return false;
        r = (r << 4) | uint32_t(h);
      }
      i += n;
      if (e == 'x') {
        if (rune) *rune = r;
        out += char(r);
        return true;
      }
      // Surrogates and values above the Unicode maximum are not characters, so they fail.
      if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return false;
      break;
    }
    default:
      // An octal escape has exactly three digits and names a byte: \101 gives 65, while \400 would
      // be 256 and fails.
      if (e >= '0' && e <= '7') {
        if (i + 2 > s.size()) return false;
        r = uint32_t(e - '0');
        for (size_t k = 0; k < 2; ++k) {
          char d = s[i + k];
          if (d < '0' || d > '7') return false;
          r = (r << 3) | uint32_t(d - '0');
        }
        i += 2;
        if (r > 255) return false;
        if (rune) *rune = r;
        out += char(r);
        return true;
      }
      return false;
  }
  if (rune) *rune = r;
  utf8::Append(out, r);
  return true;
}

bool unquoteString(std::string_view q, std::string& out) {
  // Keeps front() and back() valid, and rejects a lone quote, which would otherwise serve as both
  // ends of the literal.
  if (q.size() < 2) return false;
  if (q.front() == '`') {
    if (q.back() != '`') return false;
    for (char c : q.substr(1, q.size() - 2)) {
      // Raw strings decode no escapes but lose carriage returns, so CRLF source yields the same
      // value as LF source.
      if (c != '\r') out += c;
    }
    return true;
  }
  if (q.front() != '"' || q.back() != '"') return false;
  std::string_view body = q.substr(1, q.size() - 2);
  size_t i = 0;
  while (i < body.size()) {
    // The passed quote makes a bare " inside the body fail. Decoded text is appended to out, so
    // callers start with an empty string.
    if (!unquoteOne(body, i, '"', out, nullptr)) return false;
  }
  return true;
}

std::string withoutUnderscores(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '_') out += c;
  }
  return out;
}

// Go's strconv.ParseUint / ParseInt with base 0.
bool parseUnsigned(std::string_view text, uint64_t& out) {
  // Takes no sign; parseSigned strips it first. Underscores are dropped wherever they stand, so
  // 1_000 reads as 1000.
  std::string s = withoutUnderscores(text);
  int base = 10;
  size_t i = 0;
  // A prefix picks the base, and a bare leading zero means octal: 0x1F is 31 and 017 is 15. A
  // single 0 is too short for a prefix and stays decimal.
  if (s.size() > 1 && s[0] == '0') {
    char p = s[1];
    if (p == 'x' || p == 'X') {
      base = 16, i = 2;
    } else if (p == 'o' || p == 'O') {
      base = 8, i = 2;
    } else if (p == 'b' || p == 'B') {
      base = 2, i = 2;
    } else {
      base = 8, i = 1;
    }
  }
  // Covers the empty string and a prefix with no digits, such as 0x.
  if (i >= s.size()) return false;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    int d = hexVal(s[i]);
    if (d < 0 || d >= base) return false;
    // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently. In
    // base 10 with v = 1844674407370955161, the digit 5 still fits and gives the maximum, while 6
    // lowers the quotient by one and fails.
    if (v > (std::numeric_limits<uint64_t>::max() - uint64_t(d)) / uint64_t(base)) return false;
    v = v * uint64_t(base) + uint64_t(d);
  }
  out = v;
  return true;
}

bool parseSigned(std::string_view text, int64_t& out) {
  bool neg = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    neg = text[0] == '-';
    text.remove_prefix(1);
  }
  uint64_t u = 0;
  if (!parseUnsigned(text, u)) return false;
  if (neg) {
    // The negative range reaches one further than the positive one. Its lowest value is assigned
    // directly, because 9223372036854775808 does not fit in int64_t and could not be negated from
    // there.
    if (u > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
    out = u == uint64_t(std::numeric_limits<int64_t>::max()) + 1
              ? std::numeric_limits<int64_t>::min()
              : -int64_t(u);
  } else {
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    out = int64_t(u);
  }
  return true;
}

bool parseFloat(std::string_view text, double& out) {
  std::string s = withoutUnderscores(text);
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops quietly at the first character it cannot use, so the whole string must have been
  // consumed. 1e fails because only the 1 is read.
  if (end != s.c_str() + s.size()) return false;
  // Only overflow to infinity is refused; a number too small to represent is accepted as the tiny
  // value or zero that strtod returns.
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The parser.

struct ParseFailure {
  std::string msg;
};

// Serves one Run. It holds references to funcs and trees, so both must outlive it, while the text
// is shared with the trees it makes.
class Parser {
 public:
  Parser(std::string_view name, std::shared_ptr<const std::string> text, std::string_view left,
         std::string_view right, const std::set<std::string, std::less<>>& funcs, int max_depth,
         std::vector<std::shared_ptr<Tree>>& trees)
      : name_(name), text_(std::move(text)), funcs_(funcs), max_depth_(max_depth), trees_(trees) {
    // Comments are dropped here, so none of the grammar methods has to expect them. An Error token
    // is kept and thrown when next reaches it.
    for (auto& t : Lex(*text_, left, right)) {
      if (t.type != Tok::Comment) toks_.push_back(std::move(t));
    }
  }

  void Run() {
    auto main = newTree(name_);
    Tree* saved = tree_;
    tree_ = main.get();
    vars_ = {"$"};
    main->root = std::make_unique<ListNode>(NodeType::List, peek().pos, peek().line, tree_);
    while (peek().type != Tok::EOF_) {
      if (peek().type == Tok::LeftDelim) {
        // Looks past the delimiter for define and otherwise rewinds so that textOrAction sees the
        // delimiter again. Definitions are recognised only at this top level; inside an if or
        // range body, action hands define to pipeline, which reports it as unexpected.
        size_t mark = i_;
        next();
        if (nextNonSpace().type == Tok::Define) {
          parseDefinition();
          continue;
        }
        i_ = mark;
      }
      NodePtr n = textOrAction();
      // itemList consumes the end and else that belong to a body, so one arriving here has no
      // opener.
      if (n->type == NodeType::End || n->type == NodeType::Else) {
        errorf("unexpected " + n->String());
      }
      main->root->nodes.push_back(std::move(n));
    }
    if (peek().type == Tok::Error) next();  // reports it
    tree_ = saved;
    // Added last, so templates defined in the text come before it in trees, and a clash with one
    // of them is detected here.
    add(std::move(main));
  }

 private:
  // Every tree shares the one source text and carries the top-level name, which Location needs.
  // Nodes keep a raw pointer to their tree; it stays valid when the shared_ptr moves, because the
  // Tree itself does not.
  std::shared_ptr<Tree> newTree(std::string_view name) {
    auto t = std::make_shared<Tree>();
    t->name = std::string(name);
    t->parse_name = name_;
    t->text = text_;
    return t;
  }

  // Keeps at most one tree per name. An empty earlier tree is replaced, an empty newcomer is
  // dropped in favour of the earlier one, and two non-empty trees are an error.
  void add(std::shared_ptr<Tree> t) {
    for (auto& existing : trees_) {
      if (existing->name != t->name) continue;
      if (existing->Empty()) {
        existing = std::move(t);
      } else if (!t->Empty()) {
        errorf("template: multiple definition of template " + Quote(t->name));
      }
      return;
    }
    trees_.push_back(std::move(t));
  }

  // The line printed is that of the token last read by next, which may lie after the construct at
  // fault.
  [[noreturn]] void errorf(const std::string& msg) {
    throw ParseFailure{"template: " + name_ + ":" + std::to_string(line_) + ": " + msg};
  }

  static std::string describe(const Token& t) {
    switch (t.type) {
      case Tok::EOF_:
        return "EOF";
      case Tok::Error:
        return t.val;
      case Tok::Block:
      case Tok::Break:
      case Tok::Continue:
      case Tok::Define:
      case Tok::Else:
      case Tok::End:
      case Tok::If:
      case Tok::Range:
      case Tok::Template:
      case Tok::With:
      case Tok::Nil:
        return "<" + t.val + ">";
      default:
        // Long tokens are cut to their first 10 bytes, with the dots outside the quotes.
        if (t.val.size() > 10) return Quote(t.val.substr(0, 10)) + "...";
        return Quote(t.val);
    }
  }

  [[noreturn]] void unexpected(const Token& t, std::string_view context) {
    // A lexer error carries its own message, which says more than the context would.
    if (t.type == Tok::Error) errorf(t.val);
    errorf("unexpected " + describe(t) + " in " + std::string(context));
  }

  // At the end the last token is returned over and over. Lex always finishes with EOF_ or Error,
  // neither of which is filtered out, so toks_ is never empty. The references stay valid because
  // toks_ does not change after construction.
  const Token& peek() const { return toks_[std::min(i_, toks_.size() - 1)]; }
  const Token& next() {
    const Token& t = toks_[std::min(i_, toks_.size() - 1)];
    if (i_ < toks_.size()) ++i_;
    line_ = t.line;
    // Makes lexer errors surface in one place, at the moment parsing reaches them.
    if (t.type == Tok::Error) errorf(t.val);
    return t;
  }
  // Undoes a single next. It does not return over spaces that nextNonSpace passed, nor does it
  // reset line_.
  void backup() {
    if (i_ > 0) --i_;
  }
  const Token& nextNonSpace() {
    while (peek().type == Tok::Space) next();
    return next();
  }
  // Consumes the spaces for good but leaves the token after them unread.
  const Token& peekNonSpace() {
    while (peek().type == Tok::Space) next();
    return peek();
  }
  const Token& expect(Tok type, std::string_view context) {
    const Token& t = nextNonSpace();
    if (t.type != type) unexpected(t, context);
    return t;
  }

  // Bounds the recursion for nested input. Each action, control structure and parenthesis holds a
  // level while it is parsed, so an if inside an action takes two and the actions in its body a
  // third. An else-if chain goes one level deeper per link.
  struct DepthGuard {
    Parser* p;
    explicit DepthGuard(Parser* parser) : p(parser) {
      if (++p->depth_ > p->max_depth_) p->errorf("max expression depth exceeded");
    }
    ~DepthGuard() { --p->depth_; }
  };

  template <class N>
  std::unique_ptr<N> make(NodeType type, const Token& at) {
    return std::make_unique<N>(type, at.pos, at.line, tree_);
  }

  void parseDefinition() {
    const char* context = "define clause";
    const Token& nameTok = nextNonSpace();
    std::string name = templateName(nameTok, context);
    expect(Tok::RightDelim, context);
    auto t = newTree(name);
    // The body is a template of its own: it sees only $, not outer variables, and cannot break out
    // of a range around it. tree_ must change before itemList, since make stamps it into the
    // nodes. depth_ is not reset, because the call stack keeps growing.
    Tree* saved = tree_;
    auto savedVars = std::move(vars_);
    int savedRange = range_depth_;
    tree_ = t.get();
    vars_ = {"$"};
    range_depth_ = 0;
    auto [list, end] = itemList();
    // An else ends itemList as well, but there is no branch here for it to belong to.
    if (end->type != NodeType::End) errorf("unexpected " + end->String() + " in " + context);
    t->root = std::move(list);
    tree_ = saved;
    vars_ = std::move(savedVars);
    range_depth_ = savedRange;
    add(std::move(t));
  }

  std::string templateName(const Token& t, std::string_view context) {
    if (t.type != Tok::String && t.type != Tok::RawString) unexpected(t, context);
    std::string s;
    if (!unquoteString(t.val, s)) errorf("invalid syntax");
    return s;
  }

  // Reads until an end or else and returns it beside the list, so that the caller decides whether
  // it fits. An end is consumed with its delimiter; after an else-if the keyword is still unread.
  // Running out of input is an error, since each caller has an open construct.
  std::pair<std::unique_ptr<ListNode>, NodePtr> itemList() {
    const Token& at = peekNonSpace();
    auto list = make<ListNode>(NodeType::List, at);
    while (peekNonSpace().type != Tok::EOF_) {
      NodePtr n = textOrAction();
      if (n->type == NodeType::End || n->type == NodeType::Else)
        return {std::move(list), std::move(n)};
      list->nodes.push_back(std::move(n));
    }
    errorf("unexpected EOF");
  }

  NodePtr textOrAction() {
    const Token& t = nextNonSpace();
    switch (t.type) {
      case Tok::Text: {
        auto n = make<TextNode>(NodeType::Text, t);
        n->text = t.val;
        return n;
      }
      case Tok::LeftDelim: {
        DepthGuard g(this);
        return action();
      }
      default:
        unexpected(t, "input");
    }
  }

  NodePtr action() {
    const Token& t = nextNonSpace();
    switch (t.type) {
      case Tok::Block:
        return blockControl();
      case Tok::Break:
        return loopControl(t, NodeType::Break, "{{break}}");
      case Tok::Continue:
        return loopControl(t, NodeType::Continue, "{{continue}}");
      case Tok::Else:
        return elseControl(t);
      case Tok::End: {
        auto n = make<SimpleNode>(NodeType::End, t);
        expect(Tok::RightDelim, "end");
        return n;
      }
      case Tok::If:
        return control(NodeType::If, "if");
      case Tok::Range:
        return control(NodeType::Range, "range");
      case Tok::Template:
        return templateControl();
      case Tok::With:
        return control(NodeType::With, "with");
      default:
        break;
    }
    // No keyword, so the token already belongs to the expression and is put back for pipeline.
    backup();
    const Token& at = peek();
    auto n = make<ActionNode>(NodeType::Action, at);
    n->pipe = pipeline("command", Tok::RightDelim);
    return n;
  }

  NodePtr loopControl(const Token& at, NodeType type, const char* context) {
    const Token& t = nextNonSpace();
    if (t.type != Tok::RightDelim) unexpected(t, context);
    // range_depth_ counts the ranges open in this template body only, so a block inside a range
    // starts again at zero.
    if (range_depth_ == 0) errorf(std::string(context) + " outside {{range}}");
    return make<SimpleNode>(type, at);
  }

  NodePtr elseControl(const Token& at) {
    const Token& p = peekNonSpace();
    // The keyword stays unread, which is how control tells an else-if from a plain else.
    if (p.type == Tok::If || p.type == Tok::With) {
      // "else if" / "else with": the keyword starts a nested control that shares our end.
      return make<SimpleNode>(NodeType::Else, p);
    }
    auto n = make<SimpleNode>(NodeType::Else, at);
    expect(Tok::RightDelim, "else");
    return n;
  }

  NodePtr control(NodeType type, const char* context) {
    DepthGuard g(this);
    const Token& at = peek();
    auto n = make<BranchNode>(type, at);
    // Variables declared in the condition or the bodies live until the matching end: $x from {{if
    // $x := .A}} is known in the else part and forgotten afterwards.
    size_t mark = vars_.size();
    n->pipe = pipeline(context, Tok::RightDelim);
    // The branch takes the position of its condition.
    n->pos = n->pipe->pos;
    n->line = n->pipe->line;
    if (type == NodeType::Range) ++range_depth_;
    auto [list, stop] = itemList();
    // Lowered before the else part is parsed, as that part is not in the loop: a break there needs
    // another range further out.
    if (type == NodeType::Range) --range_depth_;
    n->list = std::move(list);
    if (stop->type == NodeType::Else) {
      // if may chain only with if, and with only with with; EOF_ stands for no chaining. Any other
      // keyword after else falls through to itemList and is reported as unexpected input.
      Tok chained = type == NodeType::If ? Tok::If : type == NodeType::With ? Tok::With : Tok::EOF_;
      if (chained != Tok::EOF_ && peek().type == chained) {
        const Token& kw = next();
        auto elseList = make<ListNode>(NodeType::List, kw);
        // The nested control consumes the single end that closes the chain, so this level must not
        // look for another one.
        elseList->nodes.push_back(control(type, context));
        n->else_list = std::move(elseList);
      } else {
        auto [elseList, end] = itemList();
        if (end->type != NodeType::End) errorf("expected end; found " + end->String());
        n->else_list = std::move(elseList);
      }
    }
    vars_.resize(mark);
    return n;
  }

  NodePtr templateControl() {
    const char* context = "template clause";
    const Token& nameTok = nextNonSpace();
    auto n = make<TemplateNode>(NodeType::Template, nameTok);
    n->name = templateName(nameTok, context);
    // The argument is optional. If the clause does not close after the name, the token goes back
    // to pipeline; otherwise pipe stays null.
    if (nextNonSpace().type != Tok::RightDelim) {
      backup();
      n->pipe = pipeline(context, Tok::RightDelim);
    }
    return n;
  }

  // Defines a template and invokes it in the same place: the body goes into a tree of its own, and
  // the returned node is an ordinary template call.
  NodePtr blockControl() {
    const char* context = "block clause";
    const Token& nameTok = nextNonSpace();
    auto n = make<TemplateNode>(NodeType::Template, nameTok);
    n->name = templateName(nameTok, context);
    // Parsed before the switch below, since the argument belongs to the surrounding template and
    // may use its variables.
    n->pipe = pipeline(context, Tok::RightDelim);
    auto t = newTree(n->name);
    Tree* saved = tree_;
    auto savedVars = std::move(vars_);
    int savedRange = range_depth_;
    tree_ = t.get();
    vars_ = {"$"};
    range_depth_ = 0;
    auto [list, end] = itemList();
    if (end->type != NodeType::End) errorf("unexpected " + end->String() + " in " + context);
    t->root = std::move(list);
    tree_ = saved;
    vars_ = std::move(savedVars);
    range_depth_ = savedRange;
    add(std::move(t));
    return n;
  }

  // Catches undefined variables while parsing. $ is always present, because each body starts with
  // it and control never cuts the list below its size on entry.
  void useVar(const std::string& name) {
    if (std::find(vars_.rbegin(), vars_.rend(), name) == vars_.rend()) {
      errorf("undefined variable " + Quote(name));
    }
  }

  std::unique_ptr<PipeNode> pipeline(std::string_view context, Tok end) {
    const Token& at = peekNonSpace();
    auto pipe = make<PipeNode>(NodeType::Pipe, at);
    // Declarations: $x := / $x = / (in range) $i, $e :=
    for (;;) {
      if (peekNonSpace().type != Tok::Variable) break;
      // A variable may start a declaration or be a plain operand, which only the token after it
      // shows.
      size_t mark = i_;
      const Token& v = next();
      std::string name = v.val;
      const Token& after = peekNonSpace();
      if (after.type == Tok::Declare || after.type == Tok::Assign) {
        pipe->is_assign = after.type == Tok::Assign;
        nextNonSpace();
        pipe->decl.push_back(name);
        // = needs a variable that already exists, while := adds a new one to the current scope.
        if (pipe->is_assign) {
          useVar(name);
        } else {
          vars_.push_back(name);
        }
        break;
      }
      if (after.type == Tok::Comma) {
        nextNonSpace();
        pipe->decl.push_back(name);
        vars_.push_back(name);
        // Only range takes two names. For $i, $e := .L the comma after $i leaves one name and the
        // loop goes on to $e, where := ends it. A second comma finds two names and fails.
        if (context == "range" && pipe->decl.size() < 2) {
          Tok p = peekNonSpace().type;
          if (p == Tok::Variable || p == Tok::RightDelim || p == Tok::RightParen) continue;
          errorf("range can only initialize variables");
        }
        errorf("too many declarations in " + std::string(context));
      }
      // A plain operand after all. A single backup would not do, as spaces after the variable may
      // have been consumed too.
      i_ = mark;
      break;
    }
    for (;;) {
      const Token& t = nextNonSpace();
      if (t.type == end) {
        if (pipe->cmds.empty()) errorf("missing value for " + std::string(context));
        // Later stages receive the previous result as an argument, so a constant or a dot cannot
        // stand there. Stages are numbered from 1: {{.A | 3}} fails at stage 2. Reading args[0] is
        // valid because command never returns an empty command.
        for (size_t k = 1; k < pipe->cmds.size(); ++k) {
          switch (pipe->cmds[k]->args[0]->type) {
            case NodeType::Bool:
            case NodeType::Dot:
            case NodeType::Nil:
            case NodeType::Number:
            case NodeType::String:
              errorf("non executable command in pipeline stage " + std::to_string(k + 1));
            default:
              break;
          }
        }
        return pipe;
      }
      switch (t.type) {
        case Tok::Bool:
        case Tok::Char:
        case Tok::Dot:
        case Tok::Field:
        case Tok::Identifier:
        case Tok::Number:
        case Tok::Nil:
        case Tok::RawString:
        case Tok::String:
        case Tok::Variable:
        case Tok::LeftParen:
          // command reads the operand from its first token, so that token is put back.
          backup();
          pipe->cmds.push_back(command());
          break;
        default:
          unexpected(t, context);
      }
    }
  }

  std::unique_ptr<CommandNode> command() {
    auto cmd = make<CommandNode>(NodeType::Command, peekNonSpace());
    for (;;) {
      peekNonSpace();
      // operand returns null when the next token starts no term, as after a trailing space. The
      // token read below then decides whether the command ends.
      if (NodePtr op = operand()) cmd->args.push_back(std::move(op));
      const Token& t = next();
      if (t.type == Tok::Space) continue;
      // The closing token is put back because pipeline must see it to finish. A pipe is consumed
      // here, leaving pipeline at the next stage. Anything else means that two operands touch
      // without a space.
      if (t.type == Tok::RightDelim || t.type == Tok::RightParen) {
        backup();
      } else if (t.type != Tok::Pipe) {
        unexpected(t, "operand");
      }
      break;
    }
    if (cmd->args.empty()) errorf("empty command");
    return cmd;
  }

  // Joins the fields that directly follow a term. .A.B arrives as two Field tokens and becomes one
  // node, while in .A .B the Space token between them keeps two operands apart.
  NodePtr operand() {
    NodePtr node = term();
    if (!node) return nullptr;
    if (peek().type != Tok::Field) return node;
    std::vector<std::string> fields;
    while (peek().type == Tok::Field) fields.push_back(next().val.substr(1));
    switch (node->type) {
      case NodeType::Field: {
        auto& f = static_cast<FieldNode&>(*node);
        f.ident.insert(f.ident.end(), fields.begin(), fields.end());
        return node;
      }
      case NodeType::Variable: {
        auto& v = static_cast<VariableNode&>(*node);
        v.ident.insert(v.ident.end(), fields.begin(), fields.end());
        return node;
      }
      case NodeType::Bool:
      case NodeType::String:
      case NodeType::Number:
      case NodeType::Nil:
      case NodeType::Dot:
        // Constants and the bare dot cannot be followed by a field.
        errorf("unexpected . after term " + Quote(node->String()));
      // Function names and parenthesized pipelines have no field list of their own, so they are
      // wrapped: (f .X).A becomes a chain around the pipeline with field A.
      default: {
        auto chain = std::make_unique<ChainNode>(NodeType::Chain, node->pos, node->line, tree_);
        chain->node = std::move(node);
        chain->field = std::move(fields);
        return chain;
      }
    }
  }

  NodePtr term() {
    const Token& t = nextNonSpace();
    switch (t.type) {
      case Tok::Identifier: {
        // An unknown function is therefore a parse error, so funcs must hold the names before
        // parsing starts.
        if (!funcs_.contains(t.val) && !BuiltinNames().contains(t.val)) {
          errorf("function " + Quote(t.val) + " not defined");
        }
        auto n = make<IdentifierNode>(NodeType::Identifier, t);
        n->ident = t.val;
        return n;
      }
      case Tok::Dot:
        return make<SimpleNode>(NodeType::Dot, t);
      case Tok::Nil:
        return make<SimpleNode>(NodeType::Nil, t);
      case Tok::Variable: {
        useVar(t.val);
        auto n = make<VariableNode>(NodeType::Variable, t);
        n->ident.push_back(t.val);
        return n;
      }
      case Tok::Field: {
        auto n = make<FieldNode>(NodeType::Field, t);
        n->ident.push_back(t.val.substr(1));
        return n;
      }
      case Tok::Bool: {
        auto n = make<BoolNode>(NodeType::Bool, t);
        n->value = t.val == "true";
        return n;
      }
      case Tok::Char:
      case Tok::Number:
        return number(t);
      case Tok::LeftParen: {
        DepthGuard g(this);
        // Returns the inner PipeNode directly; the closing paren is consumed by pipeline.
        return pipeline("parenthesized pipeline", Tok::RightParen);
      }
      case Tok::String:
      case Tok::RawString: {
        auto n = make<StringNode>(NodeType::String, t);
        n->quoted = t.val;
        if (!unquoteString(t.val, n->text)) errorf("invalid syntax");
        return n;
      }
      default:
        // Not the start of a term. The token is left for command to judge.
        backup();
        return nullptr;
    }
  }

  // Records every form the constant can take without loss of range, so several flags may be set at
  // once: 5 is int, uint and float, -5 is int and float, 1.5 only float.
  NodePtr number(const Token& t) {
    auto n = make<NumberNode>(NodeType::Number, t);
    n->text = t.val;
    if (t.type == Tok::Char) {
      std::string_view body = std::string_view(t.val).substr(1, t.val.size() - 2);
      size_t i = 0;
      std::string scratch;
      uint32_t r = 0;
      // Exactly one character must fill the quotes: 'ab' leaves i at 1 of 2 and fails. The empty
      // test comes first because unquoteOne reads s[i] at once. 'a' becomes 97 in all three forms.
      if (body.empty() || !unquoteOne(body, i, '\'', scratch, &r) || i != body.size()) {
        errorf("malformed character constant: " + t.val);
      }
      n->is_int = n->is_uint = n->is_float = true;
      n->i = int64_t(r);
      n->u = r;
      n->f = double(r);
      return n;
    }
    uint64_t u = 0;
    if (parseUnsigned(t.val, u)) {
      n->is_uint = true;
      n->u = u;
    }
    int64_t i = 0;
    if (parseSigned(t.val, i)) {
      n->is_int = true;
      n->i = i;
      // parseUnsigned refuses signs, so -0 and +0 would otherwise not count as unsigned.
      if (i == 0) {
        n->is_uint = true;
        n->u = 0;
      }
    }
    if (n->is_int) {
      n->is_float = true;
      n->f = double(n->i);
    } else if (n->is_uint) {
      n->is_float = true;
      n->f = double(n->u);
    } else {
      double f = 0;
      if (parseFloat(t.val, f)) {
        // Reaching this point without a point or exponent means an integer too big for 64 bits,
        // such as 20000000000000000000. It is refused rather than rounded to a double.
        if (t.val.find_first_of(".eEpP") == std::string::npos) {
          errorf("integer overflow: " + Quote(t.val));
        }
        n->is_float = true;
        n->f = f;
        // Whole floats also count as integers, so 1e3 can serve as 1000. The bounds are 2^63 and
        // 2^64, with the upper end excluded, because converting a double outside the target's
        // range is undefined.
        if (std::trunc(f) == f && f >= -9.2233720368547758e18 && f < 9.2233720368547758e18) {
          n->is_int = true;
          n->i = int64_t(f);
        }
        if (std::trunc(f) == f && f >= 0 && f < 1.8446744073709552e19) {
          n->is_uint = true;
          n->u = uint64_t(f);
        }
      }
    }
    if (!n->is_int && !n->is_uint && !n->is_float) errorf("illegal number syntax: " + Quote(t.val));
    return n;
  }

  std::string name_;
  std::shared_ptr<const std::string> text_;
  const std::set<std::string, std::less<>>& funcs_;
  int max_depth_;
  std::vector<std::shared_ptr<Tree>>& trees_;
  std::vector<Token> toks_;
  size_t i_ = 0;
  // Line of the token last read, for errorf.
  int line_ = 1;
  Tree* tree_ = nullptr;
  // Visible variables in order of declaration, so leaving a scope is a matter of cutting the tail.
  std::vector<std::string> vars_;
  int range_depth_ = 0;
  int depth_ = 0;
};

}  // namespace

error ParseText(std::string_view name, std::string_view text, std::string_view left,
                std::string_view right, const std::set<std::string, std::less<>>& funcs,
                int max_depth, std::vector<std::shared_ptr<Tree>>& trees) {
  // A copy of its own, so the trees do not depend on the caller's buffer. They share it, and
  // Location reads it later.
  auto shared = std::make_shared<const std::string>(text);
  std::vector<std::shared_ptr<Tree>> parsed;
  try {
    // Lexing happens in this constructor, so it has to be inside the try as well.
    Parser p(name, shared, left, right, funcs, max_depth, parsed);
    p.Run();
  } catch (const ParseFailure& f) {
    return New(f.msg);
  } catch (const std::bad_alloc&) {
    return New("template: " + std::string(name) + ": out of memory");
  }
  // Reached only on success; after a syntax error or a failed allocation the caller's trees are as
  // they were.
  trees = std::move(parsed);
  return nullptr;
}

}  // namespace base::tmpl::detail
