/*
 * Runs parsed templates against a data value and appends the result to the caller's string. Set
 * gathers delimiters, functions, options, limits and parsed trees; Execute then starts a State on
 * one tree, which walks the nodes and evaluates their pipelines. A nested template gets a State of
 * its own with fresh variables, but shares the set, the output and the counters, so limits hold
 * for the whole execution. A failure is thrown as Abort and turned into an error value in Execute.
 * Delimiters and functions have to be set before Parse, which reads them.
 */
#include <deque>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/fmt/bounded.h"
#include "base/fmt/fmt.h"
#include "base/template/internal.h"
#include "base/template/template.h"

namespace base::tmpl {

namespace bj = base::json;
using detail::NodePtr;
using detail::NodeType;

// State holds a const reference to this during a run and looks up functions, templates and limits
// in it as it goes.
struct Set::Impl {
  std::string left, right;
  FuncMap funcs;
  // The keys of funcs once more, in the form that the parser is given. Funcs updates both
  // together.
  std::set<std::string, std::less<>> func_names;
  MissingKey missing = MissingKey::Invalid;
  Limits limits;
  // The name given to the first successful Parse; it serves the message about an unknown template
  // in Execute.
  std::string root_name;
  std::map<std::string, std::shared_ptr<const detail::Tree>, std::less<>> trees;
};

namespace {

// Carries a finished error from any depth of the walk up to Execute. The Deeper guards on the way
// are unwound by the throw, so no return value has to be checked for failure in between.
struct Abort {
  error err;
};

// What a node tells the list around it. Break and Continue pass up through lists, if and with
// until walkRange takes them in.
enum class Flow { Normal, Break, Continue };

// One object per Execute, handed by reference to the State of each nested template; a template
// that calls itself therefore uses up the same limits as its caller.
struct Counters {
  int depth = 0;
  int64_t steps = 0;
  // Length of the caller's string before the execution, so text that was already there does not
  // count against the output limit.
  size_t out_start = 0;
  size_t built = 0;  // bytes of the texts that functions returned
};

// The zero value of a type, as a missing map entry gives it under missingkey=zero.
Value zeroOf(const bj::TypeInfo* t) {
  if (!t) return Value();
  switch (t->kind) {
    case bj::Kind::Bool:
      return Value(false);
    case bj::Kind::Int:
      return Value(int64_t{0});
    case bj::Kind::Uint:
      return Value(uint64_t{0});
    case bj::Kind::Float:
      return Value(0.0);
    case bj::Kind::String:
      return Value(std::string());
    case bj::Kind::Pointer:
    case bj::Kind::Any:
      return Value::Nil();
    case bj::Kind::List:
      return Value::List({});
    case bj::Kind::Map:
      return Value::Map({});
    default:
      return Value();
  }
}

// A record member by declared name, also in embedded records; `blocked` tells that the name
// sits behind an absent embedded record.
bj::Ref findField(bj::Ref r, std::string_view name, bool& blocked) {
  std::vector<bj::Ref> level{r};
  // The bound of eight levels also ends the search when embedded pointers lead back to a record
  // already seen.
  for (int depth = 0; depth < 8 && !level.empty(); ++depth) {
    std::vector<bj::Ref> next;
    for (const bj::Ref& cur : level) {
      for (const auto& f : cur.Record()->fields()) {
        if (name == f.name) return cur.FieldAt(f);
      }
      for (const auto& f : cur.Record()->fields()) {
        if (!(f.flags & bj::kEmbed)) continue;
        bj::Ref e = cur.FieldAt(f);
        const bj::TypeInfo* target = e.type();
        // An embedded pointer is followed to its record; the target type is remembered first, as
        // an absent record can no longer supply it.
        if (e.kind() == bj::Kind::Pointer) {
          target = e.type()->elem;
          e = e.Elem();
        }
        if (e.Valid() && e.kind() == bj::Kind::Record) {
          next.push_back(e);
        } else if (!e.Valid() && target && target->kind == bj::Kind::Record) {
          // With no record to look into, its type still tells whether the name would have been
          // there. Just its own fields are checked, not those embedded deeper.
          for (const auto& g : target->record().fields()) {
            if (name == g.name) blocked = true;
          }
        }
      }
    }
    level = std::move(next);
  }
  return {};
}

enum class Basic { Nil, Bool, Int, Uint, Float, String, Other };

// Folds a missing value, an explicit nil and a nil reference into one kind, so eq treats the three
// as equal to one another.
Basic basicKind(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Invalid:
    case Value::Kind::Nil:
      return Basic::Nil;
    case Value::Kind::Bool:
      return Basic::Bool;
    case Value::Kind::Int:
      return Basic::Int;
    case Value::Kind::Uint:
      return Basic::Uint;
    case Value::Kind::Float:
      return Basic::Float;
    case Value::Kind::String:
      return Basic::String;
    default:
      return v.IsNil() ? Basic::Nil : Basic::Other;
  }
}

struct Printed {  // a composite value handed to printf in its %v form
  std::string text;
  std::string String() const { return text; }
};

// Executes one template tree. node_ follows the evaluation so that a message can name its place,
// and vars_ is a stack on which a block remembers the height at its start and cuts back to it at
// its end.
class State {
 public:
  State(const Set::Impl& set, const detail::Tree* tmpl, std::string& out, Counters& counters)
      : set_(set), tmpl_(tmpl), out_(out), counters_(counters) {}

  // "$" lies at the bottom of the stack and keeps the data this template was started with,
  // whatever dot becomes inside with and range.
  void Run(const Value& data) {
    vars_.emplace_back("$", data);
    walk(data, *tmpl_->root);
  }

 private:
  // -------------------------------------------------------------------------------------------
  // Failures and limits.

  // Failure paths stay out of line: the walk recurses, and under the sanitizers every
  // temporary text of an inlined message would widen each recursive frame.
  [[noreturn, gnu::noinline, gnu::cold]] void errorf(const std::string& msg,
                                                     error cause = nullptr) {
    std::string text;
    // The message names the node set last. Evaluating an operand moves node_, so methods that can
    // still fail afterwards set it back to their own node.
    if (node_) {
      text = "template: " + detail::Location(*node_) + ": executing " + Quote(tmpl_->name) +
             " at <" + node_->String() + ">: " + msg;
    } else {
      text = "template: " + tmpl_->name + ": " + msg;
    }
    throw Abort{std::make_shared<ExecError>(tmpl_->name, std::move(text), std::move(cause))};
  }

  [[noreturn, gnu::noinline, gnu::cold]] void failSteps() {
    errorf("template execution exceeded " + std::to_string(set_.limits.max_steps) + " steps");
  }
  [[noreturn, gnu::noinline, gnu::cold]] void failDepth() {
    errorf("exceeded maximum template depth (" + std::to_string(set_.limits.max_depth) + ")");
  }
  [[noreturn, gnu::noinline, gnu::cold]] void failOutput() {
    errorf("template output exceeds " + std::to_string(set_.limits.max_output) + " bytes");
  }
  [[noreturn, gnu::noinline, gnu::cold]] void failWith(std::string_view a, const std::string& b,
                                                       std::string_view c = {}) {
    std::string msg(a);
    msg += b;
    msg += c;
    errorf(msg);
  }

  // Counts nodes walked and, in walkRange, iterations. A range over 10 with one text node in its
  // body costs 3 steps a round: the iteration, the body list and the text.
  void step() {
    if (++counters_.steps > set_.limits.max_steps) failSteps();
  }

  struct Deeper {
    State* s;
    explicit Deeper(State* st) : s(st) {
      // When the limit is passed the constructor throws, so this guard's destructor does not run
      // and the count stays one too high. That no longer matters, since Abort ends the execution
      // that owns the counters.
      if (++s->counters_.depth > s->set_.limits.max_depth) s->failDepth();
    }
    ~Deeper() { --s->counters_.depth; }
  };

  // Checks before appending, so the output stops at the limit: with a limit of 10 bytes and 8
  // written, a text of 3 fails and the 8 remain.
  void write(std::string_view s) {
    if (int64_t(out_.size() - counters_.out_start + s.size()) > set_.limits.max_output) {
      failOutput();
    }
    out_.append(s);
  }

  // -------------------------------------------------------------------------------------------
  // Variables.

  [[gnu::noinline]] Value varValue(const std::string& name) {
    // Searching from the newest entry lets an inner declaration hide an outer one of the same
    // name.
    for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
      if (it->first == name) return it->second;
    }
    errorf("undefined variable: " + name);
  }
  // Changes the newest variable of that name in place. Blocks drop entries above their mark and
  // restore none, so an assignment made inside an if or range to an outer variable is still there
  // after the block.
  [[gnu::noinline]] void setVar(const std::string& name, Value v) {
    for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
      if (it->first == name) {
        it->second = std::move(v);
        return;
      }
    }
    errorf("undefined variable: " + name);
  }

  // -------------------------------------------------------------------------------------------
  // Walking the tree.

  Flow walk(const Value& dot, const detail::Node& node) {
    step();
    switch (node.type) {
      case NodeType::Action:
        walkAction(dot, static_cast<const detail::ActionNode&>(node));
        return Flow::Normal;
      case NodeType::Break:
        return Flow::Break;
      case NodeType::Continue:
        return Flow::Continue;
      case NodeType::If:
      case NodeType::With:
        return walkIfOrWith(dot, static_cast<const detail::BranchNode&>(node));
      case NodeType::List:
        for (const auto& n : static_cast<const detail::ListNode&>(node).nodes) {
          Flow f = walk(dot, *n);
          // The rest of the list is skipped and the signal handed on, so a break inside an if
          // reaches the range around it.
          if (f != Flow::Normal) return f;
        }
        return Flow::Normal;
      case NodeType::Range:
        return walkRange(dot, static_cast<const detail::BranchNode&>(node));
      case NodeType::Template:
        walkTemplate(dot, static_cast<const detail::TemplateNode&>(node));
        return Flow::Normal;
      case NodeType::Text:
        write(static_cast<const detail::TextNode&>(node).text);
        return Flow::Normal;
      default:
        node_ = &node;
        failWith("unknown node: ", node.String());
    }
  }

  [[gnu::noinline]] void walkAction(const Value& dot, const detail::ActionNode& a) {
    Value v = evalPipeline(dot, *a.pipe);
    // A pipeline that declares or assigns variables prints nothing.
    if (a.pipe->decl.empty()) {
      // Evaluation has left node_ somewhere inside the pipeline; an output-limit error should name
      // the whole action.
      node_ = &a;
      std::string s;
      v.Indirect().PrintTo(s);
      write(s);
    }
  }

  [[gnu::noinline]] Flow walkIfOrWith(const Value& dot, const detail::BranchNode& n) {
    Deeper d(this);
    // Taken before the pipeline runs, so a variable declared in the condition is visible in both
    // branches and gone after the block.
    size_t mark = vars_.size();
    Value val = evalPipeline(dot, *n.pipe);
    Flow f = Flow::Normal;
    if (val.Truth()) {
      // With makes the tested value the new dot for its main branch; if, and the else branch of
      // both, keep the old dot.
      f = n.type == NodeType::With ? walk(val, *n.list) : walk(dot, *n.list);
    } else if (n.else_list) {
      f = walk(dot, *n.else_list);
    }
    vars_.resize(mark);
    return f;
  }

  // Lays the variable stack out in three parts: the outer variables, the slots of the loop's own
  // variables, and whatever the body declares. The slots are filled anew for each element, and the
  // body's part is cut off after each round.
  [[gnu::noinline]] Flow walkRange(const Value& dot, const detail::BranchNode& n) {
    Deeper d(this);
    size_t outer = vars_.size();
    const auto& decl = n.pipe->decl;
    // The pipeline must not bind its own result, because the loop variables take the elements, not
    // the collection.
    Value val = evalPipeline(dot, *n.pipe, /*declare=*/false).Indirect();
    // With "=" the variables exist already and are looked up by name; with ":=" new slots are
    // pushed here and reached by position from then on.
    if (!n.pipe->is_assign) {
      for (const auto& name : decl) vars_.emplace_back(name, Value());
    }
    // Lies above the slots, so cutting back to it after a round keeps them in place for the next
    // one.
    size_t mark = vars_.size();
    auto assign = [&](size_t i, Value v) {
      if (n.pipe->is_assign) {
        setVar(decl[i], std::move(v));
      } else {
        vars_[outer + i].second = std::move(v);
      }
    };
    bool stopped = false;
    int64_t count = 0;
    auto one = [&](Value index, const Value& elem) {
      ++count;
      step();
      // A single variable receives the element; with two, the first receives the index or key and
      // the second the element.
      if (decl.size() == 1) assign(0, elem);
      if (decl.size() == 2) {
        assign(0, std::move(index));
        assign(1, elem);
      }
      Flow f = walk(elem, *n.list);
      // Without this the variables of the body would pile up, one set for each round.
      vars_.resize(mark);
      // Continue needs no action: the body has been left by now and the loop simply goes on.
      if (f == Flow::Break) stopped = true;
    };
    node_ = n.pipe.get();
    switch (val.kind()) {
      case Value::Kind::Invalid:
        break;  // a missing entry: nothing to do
      case Value::Kind::Int:
      case Value::Kind::Uint: {
        // Counting over a number has no separate index and element, so two variables are refused
        // before the first round.
        if (decl.size() > 1) {
          failWith("can't use ", val.Print(), " to iterate over more than one variable");
        }
        // A uint above the int64 maximum is held at that maximum; a plain conversion would make it
        // negative and the loop would not run at all. A negative int gives no rounds and so leads
        // to the else branch.
        int64_t limit =
            val.kind() == Value::Kind::Int
                ? val.AsInt()
                : int64_t(std::min<uint64_t>(val.AsUint(), std::numeric_limits<int64_t>::max()));
        for (int64_t i = 0; i < limit && !stopped; ++i) one(Value(i), Value(i));
        break;
      }
      case Value::Kind::List: {
        const auto& list = val.AsList();
        for (size_t i = 0; i < list.size() && !stopped; ++i) one(Value(int64_t(i)), list[i]);
        break;
      }
      case Value::Kind::Map:
        for (const auto& [k, v] : val.AsMap()) {
          if (stopped) break;
          one(Value(k), v);
        }
        break;
      case Value::Kind::Json: {
        const bj::Value& j = *val.AsJson();
        if (j.IsArray()) {
          const auto& arr = j.AsArray();
          for (size_t i = 0; i < arr.size() && !stopped; ++i) {
            one(Value(int64_t(i)), Value::FromJson(arr[i], val.owner()));
          }
        } else {
          for (const auto& [k, v] : j.AsObject()) {
            if (stopped) break;
            one(Value(k), Value::FromJson(v, val.owner()));
          }
        }
        break;
      }
      case Value::Kind::Ref: {
        bj::Ref r = val.AsRef();
        if (r.kind() == bj::Kind::List) {
          for (size_t i = 0, len = r.Len(); i < len && !stopped; ++i) {
            one(Value(int64_t(i)), Value::FromRef(r.Index(i), val.owner()));
          }
          break;
        }
        if (r.kind() == bj::Kind::Map) {
          // The entries are copied out first so that a break can stop the loop and an Abort from
          // the body is not thrown through ForEachEntry.
          std::vector<std::pair<std::string, bj::Ref>> entries;
          r.ForEachEntry([&](std::string_view k, bj::Ref v) { entries.emplace_back(k, v); });
          for (const auto& [k, v] : entries) {
            if (stopped) break;
            one(Value(k), Value::FromRef(v, val.owner()));
          }
          break;
        }
        failWith("range can't iterate over ", val.Print());
      }
      default:
        failWith("range can't iterate over ", val.Print());
    }
    // Decided by the rounds actually run, so an empty collection, the number 0 and a missing value
    // alike take the else branch, with dot as it was outside.
    if (count == 0 && n.else_list) walk(dot, *n.else_list);
    // Removes the loop's slots too, which the cut after each round had to leave in place.
    vars_.resize(outer);
    // Break and Continue from the loop body stop here; the list around the range carries on with
    // its next node.
    return Flow::Normal;
  }

  [[gnu::noinline]] void walkTemplate(const Value& dot, const detail::TemplateNode& t) {
    node_ = &t;
    auto it = set_.trees.find(t.name);
    if (it == set_.trees.end()) failWith("template ", Quote(t.name), " not defined");
    // Taken in the caller's State and held while the other template runs, so templates that call
    // each other without end meet the depth limit.
    Deeper d(this);
    Value newDot;
    // The argument is evaluated here, where the caller's variables are visible. Without a pipeline
    // the called template gets the invalid Value as its dot.
    if (t.pipe) newDot = evalPipeline(dot, *t.pipe);
    // Begins with an empty variable stack: of the caller, the called template sees newDot alone,
    // both as dot and as "$".
    State sub(set_, it->second.get(), out_, counters_);
    sub.Run(newDot);
  }

  // -------------------------------------------------------------------------------------------
  // Pipelines and commands.

  Value evalPipeline(const Value& dot, const detail::PipeNode& pipe, bool declare = true) {
    node_ = &pipe;
    Value value;
    bool have = false;
    for (const auto& cmd : pipe.cmds) {
      std::optional<Value> final;
      // The previous result moves to storage of its own, since value is about to be overwritten
      // while the command still reads its input through the pointer. The first command gets a null
      // pointer, which tells "nothing piped in" apart from an invalid value.
      if (have) final = std::move(value);
      value = evalCommand(dot, *cmd, final ? &*final : nullptr);
      have = true;
    }
    // Only the result of the last command is bound. The range loop switches this off and binds
    // elements itself.
    if (declare) {
      for (const auto& name : pipe.decl) {
        if (pipe.is_assign) {
          setVar(name, value);
        } else {
          vars_.emplace_back(name, value);
        }
      }
    }
    // Returned after a declaration as well, because if and with test the value that they have just
    // bound.
    return value;
  }

  void notAFunction(std::span<const NodePtr> args, const Value* final) {
    // args[0] is the command word itself, so a real argument exists from size 2 on; a value piped
    // in counts as one too.
    if (args.size() > 1 || final)
      failWith("can't give argument to non-function ", args[0]->String());
  }

  // Commands that can take arguments or contain a pipeline are sent on by the first switch. What
  // is left is a constant or dot, which must stand alone, so arguments are refused once for the
  // whole second switch.
  Value evalCommand(const Value& dot, const detail::CommandNode& cmd, const Value* final) {
    const detail::Node& first = *cmd.args[0];
    std::span<const NodePtr> args(cmd.args);
    switch (first.type) {
      case NodeType::Field:
        return evalFieldNode(dot, static_cast<const detail::FieldNode&>(first), args, final);
      case NodeType::Chain:
        return evalChainNode(dot, static_cast<const detail::ChainNode&>(first), args, final);
      case NodeType::Identifier:
        return evalFunction(dot, static_cast<const detail::IdentifierNode&>(first), args, final);
      case NodeType::Pipe: {
        notAFunction(args, final);
        // A parenthesised pipeline nests on the C++ stack, so it counts towards the depth limit
        // like a block.
        Deeper d(this);
        return evalPipeline(dot, static_cast<const detail::PipeNode&>(first));
      }
      case NodeType::Variable:
        return evalVariableNode(dot, static_cast<const detail::VariableNode&>(first), args, final);
      default:
        break;
    }
    node_ = &first;
    notAFunction(args, final);
    switch (first.type) {
      case NodeType::Bool:
        return Value(static_cast<const detail::BoolNode&>(first).value);
      case NodeType::Dot:
        return dot;
      case NodeType::Nil:
        errorf("nil is not a command");
      case NodeType::Number:
        return idealConstant(static_cast<const detail::NumberNode&>(first));
      case NodeType::String:
        return Value(static_cast<const detail::StringNode&>(first).text);
      default:
        failWith("can't evaluate command ", Quote(first.String()));
    }
  }

  // Chooses between float and int by how the number is written: "1e3" is the float 1000, while
  // "12" stays an int even if the parser could read it as a float too.
  [[gnu::noinline]] Value idealConstant(const detail::NumberNode& n) {
    node_ = &n;
    const std::string& t = n.text;
    // In hexadecimal "e" is a digit, so 0x1e is the integer 30 and must skip the search for an
    // exponent; a "p" does mark a hexadecimal float.
    bool hexInt = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') &&
                  t.find_first_of("pP") == std::string::npos;
    // A character constant may itself be a dot or an "e", which would pass for part of a float.
    bool runeInt = !t.empty() && t[0] == '\'';
    if (n.is_float && !hexInt && !runeInt && t.find_first_of(".eEpP") != std::string::npos) {
      return Value(n.f);
    }
    if (n.is_int) return Value(n.i);
    // Reached when the number fits a uint but not an int, as constants take the type int here.
    if (n.is_uint) errorf(t + " overflows int");
    return Value();
  }

  Value evalFieldNode(const Value& dot, const detail::FieldNode& f, std::span<const NodePtr> args,
                      const Value* final) {
    node_ = &f;
    return evalFieldChain(dot, dot, f, f.ident, args, final);
  }

  Value evalChainNode(const Value& dot, const detail::ChainNode& c, std::span<const NodePtr> args,
                      const Value* final) {
    node_ = &c;
    if (c.node->type == NodeType::Nil) failWith("indirection through explicit nil in ", c.String());
    Value pipe = evalArg(dot, *c.node);
    // evalArg has moved node_ to the inner expression; a failure in the fields should name the
    // whole chain.
    node_ = &c;
    return evalFieldChain(dot, pipe, c, c.field, args, final);
  }

  Value evalVariableNode(const Value& dot, const detail::VariableNode& v,
                         std::span<const NodePtr> args, const Value* final) {
    node_ = &v;
    Value value = varValue(v.ident[0]);
    // The first identifier names the variable and the rest are fields of its value. With no fields
    // the variable is a plain value and takes no arguments.
    if (v.ident.size() == 1) {
      notAFunction(args, final);
      return value;
    }
    return evalFieldChain(dot, value, v, std::span<const std::string>(v.ident).subspan(1), args,
                          final);
  }

  [[gnu::noinline]] Value evalFieldChain(const Value& dot, Value receiver, const detail::Node& node,
                                         std::span<const std::string> idents,
                                         std::span<const NodePtr> args, const Value* final) {
    (void)dot;
    size_t n = idents.size();
    // Arguments belong to the last name alone, so the names before it are evaluated without any.
    // idents must not be empty.
    for (size_t i = 0; i + 1 < n; ++i) receiver = evalField(idents[i], node, {}, nullptr, receiver);
    return evalField(idents[n - 1], node, args, final, receiver);
  }

  // elem is the map's element type where it is known. Untyped JSON objects and plain maps pass
  // null, so for them the zero mode gives the invalid Value, just as the default mode does.
  [[gnu::noinline]] Value missingKey(const std::string& name, const bj::TypeInfo* elem) {
    switch (set_.missing) {
      case MissingKey::Invalid:
        return Value();
      case MissingKey::Zero:
        return elem ? zeroOf(elem) : Value();
      case MissingKey::Error:
        errorf("map has no entry for key " + Quote(name));
    }
    return Value();
  }

  [[gnu::noinline]] Value evalField(const std::string& name, const detail::Node& node,
                                    std::span<const NodePtr> args, const Value* final,
                                    const Value& receiver0) {
    node_ = &node;
    // A field of a missing value is missing again, so a path such as .a.b.c through an absent "a"
    // yields the invalid Value without an error, unless missing keys are errors.
    if (!receiver0.IsValid()) {
      if (set_.missing == MissingKey::Error) errorf("nil data; no entry for key " + Quote(name));
      return Value();
    }
    bool hasArgs = args.size() > 1 || final;
    Value r = receiver0.Indirect();
    // An untyped nil has no type to name, hence the separate message; the next line handles nil
    // references that do have one.
    if (r.kind() == Value::Kind::Nil) errorf("nil pointer evaluating interface {}." + name);
    if (r.IsNil()) errorf("nil pointer evaluating " + r.TypeName() + "." + name);
    switch (r.kind()) {
      case Value::Kind::Ref: {
        bj::Ref ref = r.AsRef();
        if (ref.kind() == bj::Kind::Record) {
          bool blocked = false;
          bj::Ref f = findField(ref, name, blocked);
          if (f.Valid()) {
            if (hasArgs) errorf(name + " has arguments but cannot be invoked as function");
            return Value::FromRef(f, r.owner());
          }
          // Tells a name that exists behind an absent embedded record from a name that the type
          // does not have.
          if (blocked) errorf("nil pointer evaluating " + r.TypeName() + "." + name);
          errorf("can't evaluate field " + name + " in type " + r.TypeName());
        }
        if (ref.kind() == bj::Kind::Map) {
          if (hasArgs) errorf(name + " is not a method but has arguments");
          bj::Ref m = ref.MapIndex(name);
          if (m.Valid()) return Value::FromRef(m, r.owner());
          return missingKey(name, ref.type()->elem);
        }
        break;
      }
      case Value::Kind::Json: {
        const bj::Value& j = *r.AsJson();
        // A JSON value other than an object leaves the switch for the general "can't evaluate
        // field" error, as does a Ref that is neither record nor map.
        if (!j.IsObject()) break;
        if (hasArgs) errorf(name + " is not a method but has arguments");
        if (const bj::Value* m = j.Find(name)) return Value::FromJson(*m, r.owner());
        return missingKey(name, nullptr);
      }
      case Value::Kind::Map: {
        if (hasArgs) errorf(name + " is not a method but has arguments");
        const auto& m = r.AsMap();
        auto it = m.find(name);
        if (it != m.end()) return it->second;
        return missingKey(name, nullptr);
      }
      default:
        break;
    }
    errorf("can't evaluate field " + name + " in type " + r.TypeName());
  }

  Value evalArg(const Value& dot, const detail::Node& n) {
    node_ = &n;
    switch (n.type) {
      case NodeType::Dot:
        return dot;
      case NodeType::Nil:
        return Value::Nil();
      case NodeType::Field:
        return evalFieldNode(dot, static_cast<const detail::FieldNode&>(n), {}, nullptr);
      case NodeType::Variable:
        return evalVariableNode(dot, static_cast<const detail::VariableNode&>(n), {}, nullptr);
      case NodeType::Pipe: {
        Deeper d(this);
        return evalPipeline(dot, static_cast<const detail::PipeNode&>(n));
      }
      case NodeType::Identifier:
        // A bare function name used as an argument is called with no arguments.
        return evalFunction(dot, static_cast<const detail::IdentifierNode&>(n), {}, nullptr);
      case NodeType::Chain:
        return evalChainNode(dot, static_cast<const detail::ChainNode&>(n), {}, nullptr);
      case NodeType::Bool:
        return Value(static_cast<const detail::BoolNode&>(n).value);
      case NodeType::Number:
        return idealConstant(static_cast<const detail::NumberNode&>(n));
      case NodeType::String:
        return Value(static_cast<const detail::StringNode&>(n).text);
      default:
        failWith("can't handle ", n.String(), " for arg");
    }
  }

  // -------------------------------------------------------------------------------------------
  // Functions.

  Value evalFunction(const Value& dot, const detail::IdentifierNode& id,
                     std::span<const NodePtr> args, const Value* final) {
    node_ = &id;
    const std::string& name = id.ident;
    // Registered functions are looked up first, so one with the name of a builtin replaces it,
    // "and" and "or" included.
    auto user = set_.funcs.find(name);
    bool builtin = user == set_.funcs.end();
    // These two receive the unevaluated nodes, since the loop below would evaluate operands that
    // they may have to skip.
    if (builtin && (name == "and" || name == "or")) return andOr(dot, id, args, final);
    std::vector<Value> argv;
    for (size_t i = 1; i < args.size(); ++i) {
      Value v = evalArg(dot, *args[i]);
      // Functions are given Nil in place of a missing value; the piped value below is treated
      // alike and becomes the last argument.
      argv.push_back(v.IsValid() ? std::move(v) : Value::Nil());
    }
    if (final) argv.push_back(final->IsValid() ? *final : Value::Nil());
    node_ = &id;
    return builtin ? callBuiltin(name, argv) : callUser(name, user->second, argv);
  }

  [[gnu::noinline]] Value callUser(const std::string& name, const Func& fn,
                                   std::span<const Value> argv) {
    Result<Value> r;
    // Whatever a function throws becomes an error value here and is reported under the function's
    // name. The try covers the call alone, so an Abort thrown by this State cannot be caught in
    // it.
    try {
      r = fn(argv);
    } catch (const std::exception& e) {
      r.err = New(e.what());
    } catch (...) {
      r.err = New("unknown failure");
    }
    if (r.err) failCall(name, r.err);
    if (r.value.kind() == Value::Kind::String) charge(name, r.value.AsString().size());
    // The move is written out because r.value is a member, which a return statement would
    // otherwise copy.
    return std::move(r.value);
  }

  [[noreturn, gnu::noinline, gnu::cold]] void failCall(const std::string& name, const error& e) {
    errorf("error calling " + name + ": " + e->Text(), e);
  }

  [[gnu::noinline]] Value callBuiltin(const std::string& name, std::span<const Value> a) {
    auto [v, err] = builtin(name, a, budgetLeft());
    // Compared by identity with the one shared error object. The static builtins know the bytes
    // that are left but not the configured limit, so the full message is made here.
    if (err == budgetSpent()) failCall(name, resultTooBig());
    if (err) failCall(name, err);
    if (v.kind() == Value::Kind::String) charge(name, v.AsString().size());
    return v;
  }

  // The texts that functions build share one budget of the output's size: a template that
  // doubles a text in a loop ends with an error, not with the machine's memory, and the
  // formatter stops short of building what the budget cannot hold.
  size_t budgetLeft() const {
    // Taking the smaller value keeps the unsigned subtraction from wrapping around.
    return size_t(set_.limits.max_output) -
           std::min(counters_.built, size_t(set_.limits.max_output));
  }
  void charge(const std::string& name, size_t n) {
    // Compares with what is left instead of adding first, so a huge n cannot overflow. With a
    // limit of 100 and 80 built, 20 more bytes pass and 21 fail.
    if (n > budgetLeft()) failCall(name, resultTooBig());
    counters_.built += n;
  }
  error resultTooBig() const {
    return New("texts built by the template exceed " + std::to_string(set_.limits.max_output) +
               " bytes");
  }

  Value andOr(const Value& dot, const detail::IdentifierNode& id, std::span<const NodePtr> args,
              const Value* final) {
    bool isAnd = id.ident == "and";
    // args[0] is the function name and is not counted. args is empty when the name stands alone as
    // an argument of another command.
    size_t count = args.size() - (args.empty() ? 0 : 1) + (final ? 1 : 0);
    if (count < 1) failWith("wrong number of args for ", id.ident, ": want at least 1 got 0");
    Value v;
    for (size_t i = 1; i < args.size(); ++i) {
      v = evalArg(dot, *args[i]);
      if (!v.IsValid()) v = Value::Nil();
      // "and" stops at the first false operand and "or" at the first true one, returning the
      // operand itself and leaving the others unevaluated: "and 1 0 2" gives 0.
      if (v.Truth() != isAnd) return v;
    }
    // The piped value was computed before this call, so it cannot be skipped; it is simply the
    // last operand and the result when none before it decided.
    if (final) return final->IsValid() ? *final : Value::Nil();
    return v;
  }

  static error wantArgs(std::string_view name, size_t want, size_t got, bool atLeast) {
    return New("wrong number of args for " + std::string(name) + ": want " +
               (atLeast ? "at least " : "") + std::to_string(want) + " got " + std::to_string(got));
  }

  // The one error of a builtin whose text would pass the budget; callBuiltin names it.
  static const error& budgetSpent() {
    // Made once and shared, so that callBuiltin can recognise it by pointer.
    static const error kSpent = New("budget spent");
    return kSpent;
  }

  // Reports failures as values, to which callBuiltin adds the function name. limit is the number
  // of bytes that may still be built; the print functions use it to stop early.
  static Result<Value> builtin(const std::string& name, std::span<const Value> a, size_t limit) {
    auto exactly = [&](size_t n) -> error {
      return a.size() == n ? nullptr : wantArgs(name, n, a.size(), false);
    };
    auto atLeast = [&](size_t n) -> error {
      return a.size() >= n ? nullptr : wantArgs(name, n, a.size(), true);
    };
    if (name == "not") {
      if (auto e = exactly(1)) return {Value(), e};
      return {Value(!a[0].Truth()), nullptr};
    }
    if (name == "eq") {
      if (auto e = atLeast(1)) return {Value(), e};
      auto [b, err] = eq(a[0], a.subspan(1));
      return {Value(b), err};
    }
    if (name == "ne" || name == "lt" || name == "le" || name == "gt" || name == "ge") {
      if (auto e = exactly(2)) return {Value(), e};
      if (name == "ne") {
        auto [b, err] = eq(a[0], a.subspan(1));
        return {Value(!b), err};
      }
      // The four orderings come from lt and eq: ge is "not less", le is "less or equal", and gt is
      // neither. eq is thus called just for le and gt.
      auto [less, err] = lt(a[0], a[1]);
      if (err) return {Value(), err};
      if (name == "lt") return {Value(less), nullptr};
      if (name == "ge") return {Value(!less), nullptr};
      auto [equal, err2] = eq(a[0], a.subspan(1));
      if (err2) return {Value(), err2};
      if (name == "le") return {Value(less || equal), nullptr};
      return {Value(!less && !equal), nullptr};  // gt
    }
    if (name == "len") {
      if (auto e = exactly(1)) return {Value(), e};
      return length(a[0]);
    }
    if (name == "index") {
      if (auto e = atLeast(1)) return {Value(), e};
      return index(a[0], a.subspan(1));
    }
    if (name == "slice") {
      if (auto e = atLeast(1)) return {Value(), e};
      return slice(a[0], a.subspan(1));
    }
    if (name == "print" || name == "println") {
      std::string out;
      bool ln = name == "println";
      for (size_t i = 0; i < a.size(); ++i) {
        bool str = a[i].kind() == Value::Kind::String;
        bool prevStr = i > 0 && a[i - 1].kind() == Value::Kind::String;
        // print puts a space between two operands when neither is a string, so 1 2 "a" 3 gives "1
        // 2a3"; println puts one between all of them.
        if (i > 0 && (ln || (!str && !prevStr))) out += ' ';
        a[i].Indirect().PrintTo(out);
        // Checked after each operand, so at most one operand is built beyond the limit before the
        // call gives up.
        if (out.size() > limit) return {Value(), budgetSpent()};
      }
      if (ln) out += '\n';
      return {Value(std::move(out)), nullptr};
    }
    if (name == "printf") {
      if (auto e = atLeast(1)) return {Value(), e};
      Value f = a[0].Indirect();
      if (f.kind() != Value::Kind::String) return {Value(), f.ToText().err};
      auto text = printf(f.AsString(), a.subspan(1), limit);
      if (!text) return {Value(), budgetSpent()};
      return {Value(std::move(*text)), nullptr};
    }
    return {Value(), New("function " + Quote(name) + " not defined")};
  }

  // True as soon as x equals one of the others. The order matters for errors: an incompatible
  // operand fails the call if it comes before an equal one and is not looked at if it comes after.
  static Result<bool> eq(const Value& x0, std::span<const Value> rest) {
    if (rest.empty()) return {false, New("missing argument for comparison")};
    Value x = x0.Indirect();
    Basic k1 = basicKind(x);
    for (const Value& y0 : rest) {
      Value y = y0.Indirect();
      Basic k2 = basicKind(y);
      bool truth = false;
      if (k1 == Basic::Nil || k2 == Basic::Nil) {
        truth = k1 == k2;
      } else if (k1 != k2) {
        if (k1 == Basic::Int && k2 == Basic::Uint) {
          // The sign is tested first, because converting -1 to uint64 would make it equal to the
          // largest uint.
          truth = x.AsInt() >= 0 && uint64_t(x.AsInt()) == y.AsUint();
        } else if (k1 == Basic::Uint && k2 == Basic::Int) {
          truth = y.AsInt() >= 0 && x.AsUint() == uint64_t(y.AsInt());
        } else {
          return {false, New("incompatible types for comparison")};
        }
      } else {
        switch (k1) {
          case Basic::Bool:
            truth = x.AsBool() == y.AsBool();
            break;
          case Basic::Int:
            truth = x.AsInt() == y.AsInt();
            break;
          case Basic::Uint:
            truth = x.AsUint() == y.AsUint();
            break;
          case Basic::Float:
            truth = x.AsFloat() == y.AsFloat();
            break;
          case Basic::String:
            truth = x.AsString() == y.AsString();
            break;
          default: {
            // Records compare by content; lists and maps, as in Go, not at all.
            if (x.kind() == Value::Kind::Ref && y.kind() == Value::Kind::Ref &&
                x.AsRef().kind() == bj::Kind::Record && x.AsRef().type() == y.AsRef().type()) {
              // Both records are of the same type here, and equal JSON text stands for equal
              // content.
              auto [a, e1] = x.ToJSON();
              auto [b, e2] = y.ToJSON();
              if (e1 || e2) return {false, e1 ? e1 : e2};
              truth = a == b;
              break;
            }
            return {false, New("non-comparable types " + x.TypeName() + " and " + y.TypeName())};
          }
        }
      }
      if (truth) return {true, nullptr};
    }
    return {false, nullptr};
  }

  static Result<bool> lt(const Value& x0, const Value& y0) {
    Value x = x0.Indirect(), y = y0.Indirect();
    Basic k1 = basicKind(x), k2 = basicKind(y);
    auto ordered = [](Basic k) {
      return k == Basic::Int || k == Basic::Uint || k == Basic::Float || k == Basic::String;
    };
    if (!ordered(k1) || !ordered(k2)) return {false, New("invalid type for comparison")};
    if (k1 != k2) {
      if (k1 == Basic::Int && k2 == Basic::Uint) {
        // A negative int is below any uint and must be settled before the conversion, which would
        // turn it into a very large number.
        return {x.AsInt() < 0 || uint64_t(x.AsInt()) < y.AsUint(), nullptr};
      }
      if (k1 == Basic::Uint && k2 == Basic::Int) {
        // The mirror case: no uint is less than a negative int.
        return {y.AsInt() >= 0 && x.AsUint() < uint64_t(y.AsInt()), nullptr};
      }
      return {false, New("incompatible types for comparison")};
    }
    switch (k1) {
      case Basic::Int:
        return {x.AsInt() < y.AsInt(), nullptr};
      case Basic::Uint:
        return {x.AsUint() < y.AsUint(), nullptr};
      case Basic::Float:
        return {x.AsFloat() < y.AsFloat(), nullptr};
      default:
        return {x.AsString() < y.AsString(), nullptr};
    }
  }

  static Result<Value> length(const Value& v0) {
    Value v = v0.Indirect();
    if (v.IsNil() || !v.IsValid()) return {Value(), New("len of nil pointer")};
    switch (v.kind()) {
      case Value::Kind::String:
        // Counts bytes, not characters: a two-byte letter has length 2.
        return {Value(int64_t(v.AsString().size())), nullptr};
      case Value::Kind::List:
        return {Value(int64_t(v.AsList().size())), nullptr};
      case Value::Kind::Map:
        return {Value(int64_t(v.AsMap().size())), nullptr};
      case Value::Kind::Json:
        return {Value(int64_t(v.AsJson()->size())), nullptr};
      case Value::Kind::Ref:
        switch (v.AsRef().kind()) {
          case bj::Kind::List:
          case bj::Kind::Map:
          case bj::Kind::Raw:
            return {Value(int64_t(v.AsRef().Len())), nullptr};
          default:
            break;
        }
        break;
      default:
        break;
    }
    return {Value(), New("len of type " + v.TypeName())};
  }

  // cap itself is accepted, since a slice may begin or end right at the length. index, which needs
  // an existing element, refuses that value on its own.
  static Result<int64_t> indexArg(const Value& i, size_t cap) {
    int64_t x = 0;
    if (i.kind() == Value::Kind::Int) {
      x = i.AsInt();
    } else if (i.kind() == Value::Kind::Uint &&
               i.AsUint() <= uint64_t(std::numeric_limits<int64_t>::max())) {
      x = int64_t(i.AsUint());
    } else if (i.kind() == Value::Kind::Uint) {
      // Handled apart so that the message shows the large value as it is, not as the negative
      // number a conversion would give.
      return {0, New("index out of range: " + std::to_string(i.AsUint()))};
    } else {
      return {0, New("cannot index slice/array with type " + i.TypeName())};
    }
    if (x < 0 || uint64_t(x) > cap) return {0, New("index out of range: " + std::to_string(x))};
    return {x, nullptr};
  }

  // Applies the indexes one after another, each to the result of the one before: a list index
  // followed by a key first picks the element and then looks the key up in it. With no index the
  // item comes back unchanged.
  static Result<Value> index(const Value& item, std::span<const Value> indexes) {
    Value v = item;
    if (v.kind() == Value::Kind::Nil || !v.IsValid()) return {Value(), New("index of untyped nil")};
    for (const Value& idx : indexes) {
      v = v.Indirect();
      if (v.IsNil()) return {Value(), New("index of nil pointer")};
      // Has a value for what is indexed by number and none for everything else, which then has to
      // be a map.
      auto listLen = [&]() -> std::optional<size_t> {
        switch (v.kind()) {
          case Value::Kind::String:
            return v.AsString().size();
          case Value::Kind::List:
            return v.AsList().size();
          case Value::Kind::Json:
            if (v.AsJson()->IsArray()) return v.AsJson()->size();
            return std::nullopt;
          case Value::Kind::Ref:
            if (v.AsRef().kind() == bj::Kind::List) return v.AsRef().Len();
            return std::nullopt;
          default:
            return std::nullopt;
        }
      }();
      if (listLen) {
        auto [x, err] = indexArg(idx, *listLen);
        if (err) return {Value(), err};
        if (size_t(x) == *listLen)
          return {Value(), New("index out of range: " + std::to_string(x))};
        switch (v.kind()) {
          case Value::Kind::String:
            // A string yields the byte at that position as a number: index "abc" 1 is 98.
            v = Value(uint8_t(v.AsString()[size_t(x)]));
            break;
          case Value::Kind::List:
            // The element is copied into a new Value first, because it lives in the list that v
            // gives up on assignment.
            v = Value(v.AsList()[size_t(x)]);
            break;
          case Value::Kind::Json:
            v = Value::FromJson(v.AsJson()->AsArray()[size_t(x)], v.owner());
            break;
          default:
            v = Value::FromRef(v.AsRef().Index(size_t(x)), v.owner());
            break;
        }
        continue;
      }
      bool isMap = v.kind() == Value::Kind::Map ||
                   (v.kind() == Value::Kind::Json && v.AsJson()->IsObject()) ||
                   (v.kind() == Value::Kind::Ref && v.AsRef().kind() == bj::Kind::Map);
      if (!isMap) return {Value(), New("can't index item of type " + v.TypeName())};
      Value key = idx.Indirect();
      if (key.kind() != Value::Kind::String) {
        return {Value(), New("value has type " + key.TypeName() + "; should be string")};
      }
      const std::string& k = key.AsString();
      if (v.kind() == Value::Kind::Map) {
        auto it = v.AsMap().find(k);
        // An absent key gives nil here whatever the missing-key option says; typed maps below give
        // the zero value of their element type.
        v = it == v.AsMap().end() ? Value::Nil() : it->second;
      } else if (v.kind() == Value::Kind::Json) {
        const bj::Value* m = v.AsJson()->Find(k);
        v = m ? Value::FromJson(*m, v.owner()) : Value::Nil();
      } else {
        bj::Ref m = v.AsRef().MapIndex(k);
        v = m.Valid() ? Value::FromRef(m, v.owner()) : zeroOf(v.AsRef().type()->elem);
      }
    }
    return {v, nullptr};
  }

  static Result<Value> slice(const Value& item, std::span<const Value> indexes) {
    Value v = item.Indirect();
    if (v.IsNil() || !v.IsValid()) return {Value(), New("slice of untyped nil")};
    if (indexes.size() > 3) {
      return {Value(), New("too many slice indexes: " + std::to_string(indexes.size()))};
    }
    size_t len = 0;
    switch (v.kind()) {
      case Value::Kind::String:
        if (indexes.size() == 3) return {Value(), New("cannot 3-index slice a string")};
        len = v.AsString().size();
        break;
      case Value::Kind::List:
        len = v.AsList().size();
        break;
      case Value::Kind::Json:
        if (!v.AsJson()->IsArray())
          return {Value(), New("can't slice item of type " + v.TypeName())};
        len = v.AsJson()->size();
        break;
      case Value::Kind::Ref:
        if (v.AsRef().kind() != bj::Kind::List) {
          return {Value(), New("can't slice item of type " + v.TypeName())};
        }
        len = v.AsRef().Len();
        break;
      default:
        return {Value(), New("can't slice item of type " + v.TypeName())};
    }
    // Start, end and capacity, preset to the whole sequence so that indexes left out keep their
    // default: slice "hello" 1 gives "ello", and slice "hello" 1 3 gives "el".
    int64_t idx[3] = {0, int64_t(len), int64_t(len)};
    for (size_t i = 0; i < indexes.size(); ++i) {
      auto [x, err] = indexArg(indexes[i], len);
      if (err) return {Value(), err};
      idx[i] = x;
    }
    if (idx[0] > idx[1]) {
      return {Value(), New("invalid slice index: " + std::to_string(idx[0]) + " > " +
                           std::to_string(idx[1]))};
    }
    // The third index is checked for order and has no further effect on the result.
    if (indexes.size() == 3 && idx[1] > idx[2]) {
      return {Value(), New("invalid slice index: " + std::to_string(idx[1]) + " > " +
                           std::to_string(idx[2]))};
    }
    size_t from = size_t(idx[0]), to = size_t(idx[1]);
    // Positions are byte offsets, so a cut can fall inside a multi-byte character.
    if (v.kind() == Value::Kind::String)
      return {Value(v.AsString().substr(from, to - from)), nullptr};
    Value::ListType out;
    for (size_t i = from; i < to; ++i) {
      switch (v.kind()) {
        case Value::Kind::List:
          out.push_back(v.AsList()[i]);
          break;
        case Value::Kind::Json:
          out.push_back(Value::FromJson(v.AsJson()->AsArray()[i], v.owner()));
          break;
        default:
          out.push_back(Value::FromRef(v.AsRef().Index(i), v.owner()));
          break;
      }
    }
    return {Value::List(std::move(out)), nullptr};
  }

  // printf: the arguments become base::Sprintf arguments; composites keep their elements so
  // that verbs apply to them as Go applies them.
  struct Arena {
    std::deque<Value> values;
    std::deque<std::vector<FmtArg>> lists;
    std::deque<std::map<std::string, FmtArg>> maps;
  };

  static FmtArg fmtArg(const Value& v0, Arena& arena, int depth) {
    const Value& v = arena.values.emplace_back(v0.Indirect());
    switch (v.kind()) {
      case Value::Kind::Invalid:
      case Value::Kind::Nil:
        return FmtArg(nullptr);
      case Value::Kind::Bool:
        return FmtArg(v.AsBool());
      case Value::Kind::Int:
        return FmtArg(v.AsInt());
      case Value::Kind::Uint:
        return FmtArg(v.AsUint());
      case Value::Kind::Float:
        // A float32 goes on as float, since widening exposes digits it never had: 0.1 as float32
        // is about 0.10000000149 as a double.
        return v.TypeName() == "float32" ? FmtArg(float(v.AsFloat())) : FmtArg(v.AsFloat());
      case Value::Kind::String:
        return FmtArg(std::string_view(v.AsString()));
      default:
        break;
    }
    // Beyond 50 levels a composite is turned into its printed text, which ends this recursion;
    // scalars have returned above and keep their type at any depth.
    if (depth > 50) return FmtArg(Printed{v.Print()});
    auto list = [&](auto&& each) {
      auto& l = arena.lists.emplace_back();
      each(l);
      return FmtArg(l);
    };
    auto map = [&](auto&& each) {
      auto& m = arena.maps.emplace_back();
      each(m);
      return FmtArg(m);
    };
    switch (v.kind()) {
      case Value::Kind::List:
        return list([&](auto& l) {
          for (const auto& e : v.AsList()) l.push_back(fmtArg(e, arena, depth + 1));
        });
      case Value::Kind::Map:
        return map([&](auto& m) {
          for (const auto& [k, e] : v.AsMap()) m.emplace(k, fmtArg(e, arena, depth + 1));
        });
      case Value::Kind::Json:
        if (v.AsJson()->IsArray()) {
          return list([&](auto& l) {
            for (const auto& e : v.AsJson()->AsArray()) {
              l.push_back(fmtArg(Value::FromJson(e), arena, depth + 1));
            }
          });
        }
        return map([&](auto& m) {
          for (const auto& [k, e] : v.AsJson()->AsObject()) {
            m.emplace(k, fmtArg(Value::FromJson(e), arena, depth + 1));
          }
        });
      case Value::Kind::Ref: {
        bj::Ref r = v.AsRef();
        if (r.kind() == bj::Kind::List) {
          return list([&](auto& l) {
            for (size_t i = 0, n = r.Len(); i < n; ++i) {
              l.push_back(fmtArg(Value::FromRef(r.Index(i)), arena, depth + 1));
            }
          });
        }
        if (r.kind() == bj::Kind::Map) {
          return map([&](auto& m) {
            r.ForEachEntry([&](std::string_view k, bj::Ref e) {
              m.emplace(std::string(k), fmtArg(Value::FromRef(e), arena, depth + 1));
            });
          });
        }
        return FmtArg(Printed{v.Print()});
      }
      default:
        return FmtArg(Printed{v.Print()});
    }
  }

  static std::optional<std::string> printf(const std::string& format, std::span<const Value> args,
                                           size_t limit) {
    // Must outlive the formatting call, because the arguments refer to texts stored in it.
    Arena arena;
    std::vector<FmtArg> fargs;
    fargs.reserve(args.size());
    for (const auto& a : args) fargs.push_back(fmtArg(a, arena, 0));
    // An empty optional means that the text would pass limit; builtin turns it into the budget
    // error.
    return SprintfBounded(format, fargs, limit);
  }

  const Set::Impl& set_;
  const detail::Tree* tmpl_;
  std::string& out_;
  Counters& counters_;
  // The node being evaluated, for error messages; null until the first one is recorded.
  const detail::Node* node_ = nullptr;
  // Innermost variable last. Scopes are not stored: a block knows its own by the stack height at
  // which it began.
  std::vector<std::pair<std::string, Value>> vars_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set.

Set::Set() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type.
Set::~Set() = default;
Set::Set(Set&&) noexcept = default;
Set& Set::operator=(Set&&) noexcept = default;

// Affects later calls of Parse; trees already in the set stay as they are.
Set& Set::Delims(std::string left, std::string right) {
  impl_->left = std::move(left);
  impl_->right = std::move(right);
  return *this;
}

// A function given again under the same name replaces the earlier one, also for templates already
// parsed, because calls look it up during execution.
Set& Set::Funcs(const FuncMap& funcs) {
  for (const auto& [name, fn] : funcs) {
    impl_->funcs[name] = fn;
    impl_->func_names.insert(name);
  }
  return *this;
}

error Set::Option(std::string_view option) {
  if (option == "missingkey=default" || option == "missingkey=invalid") {
    impl_->missing = MissingKey::Invalid;
  } else if (option == "missingkey=zero") {
    impl_->missing = MissingKey::Zero;
  } else if (option == "missingkey=error") {
    impl_->missing = MissingKey::Error;
  } else {
    // An unknown option leaves the current setting as it was.
    return New("unrecognized option: " + std::string(option));
  }
  return nullptr;
}

Set& Set::SetLimits(const Limits& limits) {
  // The depth limit is used twice, by Parse for the text and by each execution; the others are
  // read during execution.
  impl_->limits = limits;
  return *this;
}

error Set::Parse(std::string_view name, std::string_view text) {
  std::vector<std::shared_ptr<detail::Tree>> trees;
  if (auto err = detail::ParseText(name, text, impl_->left, impl_->right, impl_->func_names,
                                   impl_->limits.max_depth, trees)) {
    // Nothing has been stored up to here, so a text that fails to parse leaves the set unchanged.
    return err;
  }
  if (impl_->root_name.empty()) impl_->root_name = std::string(name);
  for (auto& t : trees) {
    auto it = impl_->trees.find(t->name);
    // An empty definition does not replace one with content, so parsing a further text that merely
    // names a template keeps its earlier body. In the other cases the later definition wins.
    if (it != impl_->trees.end() && t->Empty() && !it->second->Empty()) continue;
    impl_->trees[t->name] = std::move(t);
  }
  return nullptr;
}

bool Set::Has(std::string_view name) const {
  return impl_->trees.contains(name);
}

std::vector<std::string> Set::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : impl_->trees) out.push_back(name);
  return out;
}

// The run's state lives in locals and the set is just read. Output is appended to out as the walk
// goes, so after an error out still holds what was written before it.
error Set::Execute(std::string_view name, const Value& data, std::string& out) const {
  auto it = impl_->trees.find(name);
  if (it == impl_->trees.end()) {
    return New("template: no template " + Quote(name) + " associated with template " +
               Quote(impl_->root_name));
  }
  Counters counters;
  counters.out_start = out.size();
  try {
    State st(*impl_, it->second.get(), out, counters);
    st.Run(data);
  } catch (const Abort& a) {
    // Reached for memory running out in the walk itself; inside a registered function callUser has
    // already turned it into that function's error.
    return a.err;
  } catch (const std::bad_alloc&) {
    return New("template: " + std::string(name) + ": out of memory");
  }
  return nullptr;
}

// Renders a single text in a set of its own. The functions are added before Parse, which needs
// their names, and partial output is dropped when execution fails.
Result<std::string> Render(std::string_view name, std::string_view text, const Value& data,
                           const FuncMap& funcs) {
  Set set;
  set.Funcs(funcs);
  if (auto err = set.Parse(name, text)) return {"", err};
  std::string out;
  if (auto err = set.Execute(name, data, out)) return {"", err};
  return {std::move(out), nullptr};
}

}  // namespace base::tmpl
