// Lexer tokens, parse trees and the parser's entry point.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/template/template.h"

namespace base::tmpl::detail {

// ---------------------------------------------------------------------------------------------
// Tokens.

enum class Tok : uint8_t {
  Error,
  EOF_,
  Text,
  Comment,
  LeftDelim,
  RightDelim,
  Space,
  Identifier,
  Field,     // .Name
  Variable,  // $ or $name
  Dot,
  String,     // quoted, still with its quotes
  RawString,  // `...`
  Char,       // 'x'
  Number,
  Bool,
  Nil,
  Pipe,
  LeftParen,
  RightParen,
  Declare,  // :=
  Assign,   // =
  Comma,
  // Keywords.
  Block,
  Break,
  Continue,
  Define,
  Else,
  End,
  If,
  Range,
  Template,
  With,
};

struct Token {
  Tok type;
  int pos;   // byte offset in the input
  int line;  // 1-based line of the token's start
  std::string val;
};

// Splits the whole input into tokens; the last one is EOF_ or Error (its val the message).
std::vector<Token> Lex(std::string_view input, std::string_view left, std::string_view right);

// ---------------------------------------------------------------------------------------------
// Nodes.

enum class NodeType : uint8_t {
  List,
  Text,
  Action,
  If,
  Range,
  With,
  Template,
  Break,
  Continue,
  Pipe,
  Command,
  Field,
  Chain,
  Variable,
  Dot,
  Nil,
  Bool,
  Number,
  String,
  Identifier,
  // Only while parsing.
  End,
  Else,
};

struct Tree;

struct Node {
  NodeType type;
  int pos = 0;
  int line = 0;
  const Tree* tree = nullptr;
  Node(NodeType t, int p, int l, const Tree* tr) : type(t), pos(p), line(l), tree(tr) {}
  virtual ~Node() = default;
  virtual void Write(std::string& out) const = 0;
  std::string String() const {
    std::string s;
    Write(s);
    return s;
  }
};
using NodePtr = std::unique_ptr<Node>;

struct ListNode final : Node {
  std::vector<NodePtr> nodes;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct TextNode final : Node {
  std::string text;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct CommandNode;

struct PipeNode final : Node {
  bool is_assign = false;
  std::vector<std::string> decl;  // variable names ("$x")
  std::vector<std::unique_ptr<CommandNode>> cmds;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct CommandNode final : Node {
  std::vector<NodePtr> args;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct ActionNode final : Node {
  std::unique_ptr<PipeNode> pipe;
  using Node::Node;
  void Write(std::string& out) const override;
};

// If, Range and With.
struct BranchNode final : Node {
  std::unique_ptr<PipeNode> pipe;
  std::unique_ptr<ListNode> list;
  std::unique_ptr<ListNode> else_list;  // may be null
  using Node::Node;
  void Write(std::string& out) const override;
};

struct TemplateNode final : Node {
  std::string name;
  std::unique_ptr<PipeNode> pipe;  // may be null
  using Node::Node;
  void Write(std::string& out) const override;
};

struct SimpleNode final : Node {  // Break, Continue, Dot, Nil, End, Else
  using Node::Node;
  void Write(std::string& out) const override;
};

struct FieldNode final : Node {  // .A.B
  std::vector<std::string> ident;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct VariableNode final : Node {  // $x.A.B: ident[0] is "$x"
  std::vector<std::string> ident;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct ChainNode final : Node {  // (pipeline).A.B
  NodePtr node;
  std::vector<std::string> field;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct BoolNode final : Node {
  bool value = false;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct NumberNode final : Node {
  bool is_int = false, is_uint = false, is_float = false;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  std::string text;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct StringNode final : Node {
  std::string quoted;
  std::string text;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct IdentifierNode final : Node {
  std::string ident;
  using Node::Node;
  void Write(std::string& out) const override;
};

struct Tree {
  std::string name;        // the template's name
  std::string parse_name;  // the name of the top-level template whose text held it
  std::shared_ptr<const std::string> text;
  std::unique_ptr<ListNode> root;
  bool Empty() const;
};

// "NAME:LINE:COL" of a node, as execution errors name it.
std::string Location(const Node& n);

// Parses `text`; on success fills `trees` with the template `name` and every template it
// defines (block included). `funcs` names the functions that may be called.
error ParseText(std::string_view name, std::string_view text, std::string_view left,
                std::string_view right, const std::set<std::string, std::less<>>& funcs,
                int max_depth, std::vector<std::shared_ptr<Tree>>& trees);

// Names of the built-in functions.
const std::set<std::string, std::less<>>& BuiltinNames();

}  // namespace base::tmpl::detail
