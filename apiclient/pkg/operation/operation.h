// The operation executor that every API client runs on. An operation is one constant Row of
// plain data (texts, numbers and function pointers made by the templates below); Executor::Run
// takes every step that all operations share: debug entry, request check, path with escaped
// segments, query, request and headers, session.Exec, status judgement, the client's error
// record, then the row's after-step. Only what a row cannot say is written by hand, as a hook.
#pragma once

#include <array>
#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/tavrix/http.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/log/log.h"

// Removes one pair of parentheses: lets a list row carry commas through a macro argument.
#define OPERATION_UNPAREN(...) __VA_ARGS__

// A client declares its operations once, as a list macro that calls back
//   OP(Name, Response, Request, ErrName, "error text", (row fields))   for Name(ctx, params)
//   OP_CTX(Name, Response, ErrName, "error text", (row fields))        for Name(ctx)
// and makes its fixed errors, its interface, its implementation and its rows from it with these
// callbacks. The row fields are the members of operation::Row after `name` and `err`, in their
// order, made with the helpers of operation::For<Request, Response> (R is the request type, Out
// the response type).
#define OPERATION_ERROR_DECLARE(Name, Resp, Req, Err, Text, Fields) extern const base::error Err;
#define OPERATION_ERROR_DECLARE_CTX(Name, Resp, Err, Text, Fields) extern const base::error Err;
#define OPERATION_ERROR_DEFINE(Name, Resp, Req, Err, Text, Fields) \
  const base::error Err = base::New(Text);
#define OPERATION_ERROR_DEFINE_CTX(Name, Resp, Err, Text, Fields) \
  const base::error Err = base::New(Text);
#define OPERATION_VIRTUAL(Name, Resp, Req, Err, Text, Fields)      \
  virtual ::operation::Answer<Resp> Name(const base::Context& ctx, \
                                         ::operation::Param<Req> params) = 0;
#define OPERATION_VIRTUAL_CTX(Name, Resp, Err, Text, Fields) \
  virtual ::operation::Answer<Resp> Name(const base::Context& ctx) = 0;
#define OPERATION_OVERRIDE(Name, Resp, Req, Err, Text, Fields) \
  ::operation::Answer<Resp> Name(const base::Context& ctx, ::operation::Param<Req> params) override;
#define OPERATION_OVERRIDE_CTX(Name, Resp, Err, Text, Fields) \
  ::operation::Answer<Resp> Name(const base::Context& ctx) override;
// One type per operation holding its row, `<Name>::row`.
#define OPERATION_ROW(Name, Resp, Req, Err, Text, Fields)                                        \
  struct Name : ::operation::For<Req, Resp> {                                                    \
    static constexpr ::operation::Row row{.name = #Name, .err = &Err, OPERATION_UNPAREN Fields}; \
  };
#define OPERATION_ROW_CTX(Name, Resp, Err, Text, Fields) \
  OPERATION_ROW(Name, Resp, ::operation::None, Err, Text, Fields)
// A method defined in the implementing class: it runs ops::<Name>::row on the member exec_.
#define OPERATION_METHOD(Name, Resp, Req, Err, Text, Fields)                               \
  ::operation::Answer<Resp> Name(const base::Context& ctx, ::operation::Param<Req> params) \
      override {                                                                           \
    return exec_.Run<Resp>(ctx, ops::Name::row, params);                                   \
  }
#define OPERATION_METHOD_CTX(Name, Resp, Err, Text, Fields)           \
  ::operation::Answer<Resp> Name(const base::Context& ctx) override { \
    return exec_.Run<Resp>(ctx, ops::Name::row, ::operation::None{}); \
  }

// A client whose failures name each operation by its name alone has no fixed error per
// operation: its list calls back OP(Name, Response, Request, (row fields)) and
// OP_CTX(Name, Response, (row fields)), expanded with these callbacks.
#define OPERATION_NAMED_VIRTUAL(Name, Resp, Req, Fields) \
  OPERATION_VIRTUAL(Name, Resp, Req, , , Fields)
#define OPERATION_NAMED_VIRTUAL_CTX(Name, Resp, Fields) \
  OPERATION_VIRTUAL_CTX(Name, Resp, , , Fields)
#define OPERATION_NAMED_OVERRIDE(Name, Resp, Req, Fields) \
  OPERATION_OVERRIDE(Name, Resp, Req, , , Fields)
#define OPERATION_NAMED_OVERRIDE_CTX(Name, Resp, Fields) \
  OPERATION_OVERRIDE_CTX(Name, Resp, , , Fields)
#define OPERATION_NAMED_METHOD(Name, Resp, Req, Fields) \
  OPERATION_METHOD(Name, Resp, Req, , , Fields)
#define OPERATION_NAMED_METHOD_CTX(Name, Resp, Fields) OPERATION_METHOD_CTX(Name, Resp, , , Fields)
#define OPERATION_NAMED_ROW(Name, Resp, Req, Fields)                                \
  struct Name : ::operation::For<Req, Resp> {                                       \
    static constexpr ::operation::Row row{.name = #Name, OPERATION_UNPAREN Fields}; \
  };
#define OPERATION_NAMED_ROW_CTX(Name, Resp, Fields) \
  OPERATION_NAMED_ROW(Name, Resp, ::operation::None, Fields)

namespace operation {

// The request of an operation that takes none.
struct None {};

// The response of an operation that returns only its error: the answer is decoded into a T
// (so that a success whose body is no T still fails) and dropped.
template <class T>
struct Dropped {
  using Type = T;
};

namespace detail {

template <class Resp>
struct answerOf {
  using type = base::Result<Resp>;
};
template <class T>
struct answerOf<Dropped<T>> {
  using type = base::error;
};

// Records, types with their own decoding, maps of JSON values, and optionals of these.
template <class T>
constexpr bool decodable() {
  namespace json = base::json::detail;
  if constexpr (json::PointerTraits<T>::value) {
    return decodable<typename json::PointerTraits<T>::Target>();
  } else {
    return json::HasRecord<T> || json::HasUnmarshalHook<T> || json::IsMap<T>::value ||
           json::kIsList<T>;
  }
}

}  // namespace detail

// What an operation's method returns: its response and error, or the error alone.
template <class Resp>
using Answer = typename detail::answerOf<Resp>::type;

// A response record that the session can decode by itself.
template <class Resp>
concept Decodable = std::is_same_v<Resp, None> || detail::decodable<Resp>();

// The parameter type of an interface method for a request type: scalars by value.
template <class Req>
using Param = std::conditional_t<std::is_scalar_v<Req>, Req, const Req&>;

// The body of a request: a value that the session encodes, or bytes sent verbatim.
class Body {
 public:
  // The value must outlive the call (a member of the request does).
  template <class T>
  void Refer(const T& value) {
    in_.emplace(value);
  }
  // A value made for this call.
  template <class T>
  void Hold(T value) {
    auto held = std::make_shared<const T>(std::move(value));
    in_.emplace(*held);
    keep_ = std::move(held);
  }
  // Bytes sent as they stand, never re-encoded.
  void Raw(std::string bytes) { raw_ = std::move(bytes); }

  const std::optional<session::In>& In() const { return in_; }
  const std::optional<std::string>& RawBytes() const { return raw_; }
  // The executor moves them into the request: a body can be a whole rule tree.
  std::optional<std::string>& RawBytes() { return raw_; }

 private:
  std::optional<session::In> in_;
  std::shared_ptr<const void> keep_;
  std::optional<std::string> raw_;
};

struct Row;
struct Style;

// A second template of an operation, taken when the request member it names is empty or zero
// (a list of a version rather than of a policy); its places take the first of the row's segments.
struct UnsetPath {
  const char* path = nullptr;
  bool (*unset)(const void* req) = nullptr;
};

// What an after-step sees of a successful call.
struct Step {
  const Row& row;
  const Style& style;
  const session::Response& resp;
};

// One request member in the path or the query: its text, or false when its omission rule
// leaves it out.
struct Field {
  const char* key = nullptr;  // the query key; unused for a path segment
  bool (*text)(const void* req, std::string& out) = nullptr;
};

struct Row {
  const char* name;  // logged at debug level
  // The operation's fixed error, its text the prefix of every failure; null where the client's
  // failures name the operation by its words or its name.
  const base::error* err = nullptr;
  const char* method;
  // "%s" per segment; each takes the text of one entry of `segments`, escaped as one path
  // segment, and "", "." and ".." are refused before anything is sent.
  const char* path;
  std::array<Field, 4> segments{};
  UnsetPath unsetPath{};
  std::array<Field, 8> query{};
  std::array<int, 4> statuses{200};   // the answers that count as success
  const char* contentType = nullptr;  // set by the operation itself, else the session's
  bool breakLine = false;             // a line break, not a blank, before a check's field errors
  // The answer is decoded only once its status is accepted, and an answer that does not decode
  // is logged, not an error: the platform has applied the write either way.
  bool lenientAnswer = false;
  // The request record has a check that this operation does not run.
  bool skipCheck = false;
  // The debug entry's message when it is not the name; "" writes none.
  const char* debugEntry = nullptr;
  // Hooks, each null when the operation has none.
  void (*headers)(const void* req, tavrix::Header& h) = nullptr;
  void (*body)(const void* req, Body& b) = nullptr;
  // Decodes a successful answer in place of the response record's own decoding.
  base::error (*decode)(std::string_view data, void* out) = nullptr;
  // After decoding: first item, not found, identifier of a link, filter, answer headers.
  base::error (*after)(const Step& step, const void* req, void* out) = nullptr;
  // The name that a build failure gives (Style::buildFailure), where it is not `name`.
  const char* buildName = nullptr;
  // The operation's words in its failures, for a client without fixed errors per operation
  // (`err` null); see Style::execFailure.
  const char* words = nullptr;
  // Failure texts of the operation's own, where no shared form gives them: formats with one
  // "%s" for the cause's text, which is not wrapped. buildFailed: a path, URL or request that
  // cannot be made (pathFailed, when set, for the path and URL); exchangeFailed: what the session
  // reports. Each takes precedence over the style's form.
  const char* buildFailed = nullptr;
  const char* exchangeFailed = nullptr;
  const char* pathFailed = nullptr;
  // A check's field-error set in its one-line form ("A: ...; B: ...."), not as
  // tavrixerr lays it out.
  bool oneLineCheck = false;
  // Every status below it counts as success too (0: only `statuses`).
  int acceptBelow = 0;
  // A refusal of the operation's own, in place of the style's: the answer's body is the
  // hook's to read or leave.
  base::error (*refused)(const Step& step, const base::log::Logger& log) = nullptr;
  // The words of a path or URL failure in the shared forms, where not "failed to parse url".
  const char* pathWords = nullptr;
  // A line break, not a blank, after the colon of the shared build and exchange failure forms
  // ("%w: request failed:\n%s").
  bool breakFailures = false;
};

// What a client shares across its operations.
struct Style {
  // Check failures and refusals wrap the operation's fixed error (else they carry only its
  // text); other failures always wrap it.
  bool wrapOperationError = false;
  // A refusal is the client's error record itself, not wrapped in the operation's text.
  bool bareRefusal = false;
  const base::error* structValidation = nullptr;  // the client's "struct validation"
  const base::error* notFound = nullptr;          // the client's "resource not found"
  const base::error* invalidLink = nullptr;       // the client's "response link URL is invalid"
  // The client's error record of a refused answer.
  base::error (*problem)(const session::Response& resp) = nullptr;
  // The same, for a client that logs what it could not read of the answer; used when set.
  base::error (*problemLogged)(const base::log::Logger& log,
                               const session::Response& resp) = nullptr;

  // A client whose failures name the operation in texts of their own (each null: the forms
  // above). buildFailure takes the operation's name and the cause ("failed to create %s
  // request: %w"), execFailure the row's words and the session's error ("%s request failed:
  // %w").
  const char* buildFailure = nullptr;
  const char* execFailure = nullptr;
  // A check failure is "<structValidation>: <the check's own text>", with no operation text:
  // a field-error set gives its one-line form, any other error its text as it stands.
  bool plainChecks = false;
  // The escaping of one path segment, where it is not tavrix::PathEscape (a client whose
  // platform wants some reserved characters readable); it must escape "/", "?", "#" and "%".
  std::string (*escapeSegment)(std::string_view) = nullptr;
  // A field-error set keeps its one-line form after the operation's text and structValidation,
  // rather than tavrixerr's lines.
  bool oneLineChecks = false;
};

// "<op text>: <notFound>: <detail>".
base::error NotFound(const Step& step, std::string_view detail);
// The identifier that a link ends with (its last path segment, unescaped); the client's
// invalid-link error when it has none.
base::Result<std::string> LinkID(const Step& step, std::string_view link);
base::Result<int64_t> LinkNumber(const Step& step, std::string_view link);

// A text as a template argument.
template <size_t N>
struct Label {
  char text[N];
  constexpr Label(const char (&s)[N]) {  // NOLINT(google-explicit-constructor)
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

namespace detail {

std::string join(const std::vector<std::string>& items);

template <class T>
std::string textOf(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(v);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    return join(v);
  } else if constexpr (std::is_base_of_v<base::json::NamedText, T>) {
    return v.value;
  } else {
    return std::string(v);
  }
}

template <class T>
bool isZero(const T& v) {
  if constexpr (std::is_arithmetic_v<T>) {
    return v == T{};
  } else {
    return v.empty();
  }
}

// Every accessor casts to the row's own request and response types, so members that a record
// inherits are reached through the record.
template <class Req, auto M, bool omitZero>
bool memberText(const void* req, std::string& out) {
  const auto& v = static_cast<const Req*>(req)->*M;
  if constexpr (omitZero) {
    if (isZero(v)) return false;
  }
  out = textOf(v);
  return true;
}

template <class Req, auto M>
bool presentText(const void* req, std::string& out) {
  const auto& v = static_cast<const Req*>(req)->*M;
  if (!v) return false;
  out = textOf(*v);
  return true;
}

template <class Req, auto M>
bool memberUnset(const void* req) {
  return isZero(static_cast<const Req*>(req)->*M);
}

template <class Req>
bool wholeText(const void* req, std::string& out) {
  out = textOf(*static_cast<const Req*>(req));
  return true;
}

template <class Req, auto F>
bool customText(const void* req, std::string& out) {
  return F(*static_cast<const Req*>(req), out);
}

template <class Req, auto M>
void bodyMember(const void* req, Body& b) {
  b.Refer(static_cast<const Req*>(req)->*M);
}

template <class Req, auto M>
void listMember(const void* req, Body& b) {
  const auto& list = static_cast<const Req*>(req)->*M;
  b.Hold(std::optional<std::remove_cvref_t<decltype(list)>>(list));
}

template <class Req, auto M>
void rawMember(const void* req, Body& b) {
  const auto& v = static_cast<const Req*>(req)->*M;
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, base::json::RawMessage>) {
    b.Raw(v.bytes());
  } else {
    b.Raw(std::string(v));
  }
}

template <class Req, class As>
void wholeBody(const void* req, Body& b) {
  b.Refer(static_cast<const As&>(*static_cast<const Req*>(req)));
}

template <class Req, auto F>
void madeBody(const void* req, Body& b) {
  b.Hold(F(*static_cast<const Req*>(req)));
}

template <class Req, auto F>
void headersBy(const void* req, tavrix::Header& h) {
  F(*static_cast<const Req*>(req), h);
}

template <class Req, class Resp, auto List, auto Item, auto Detail>
base::error firstItem(const Step& step, const void* req, void* out) {
  auto& o = *static_cast<Resp*>(out);
  auto& items = (o.*List).Items;
  if (items.empty()) return NotFound(step, Detail(*static_cast<const Req*>(req)));
  o.*Item = items.front();
  return nullptr;
}

template <class Resp, auto Link, auto ID>
base::error linkToID(const Step& step, const void*, void* out) {
  auto& o = *static_cast<Resp*>(out);
  if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(o.*ID)>>) {
    auto [n, err] = LinkNumber(step, o.*Link);
    if (err) return err;
    o.*ID = n;
  } else {
    auto [id, err] = LinkID(step, o.*Link);
    if (err) return err;
    o.*ID = std::move(id);
  }
  return nullptr;
}

// A client-side filter: when the request's Key is set, the answer becomes a new response whose
// List holds, in the order received, the elements whose Member equals it exactly.
template <class Req, class Resp, auto List, auto Member, auto Key>
base::error keep(const Step&, const void* req, void* out) {
  const auto& key = static_cast<const Req*>(req)->*Key;
  if (isZero(key)) return nullptr;
  auto& o = *static_cast<Resp*>(out);
  Resp kept{};
  for (auto& item : o.*List) {
    if (item.*Member == key) (kept.*List).push_back(std::move(item));
  }
  o = std::move(kept);
  return nullptr;
}

template <class Req, class Resp, auto F>
base::error afterBy(const Step& step, const void* req, void* out) {
  return F(step, *static_cast<const Req*>(req), *static_cast<Resp*>(out));
}

template <auto... Steps>
base::error steps(const Step& step, const void* req, void* out) {
  base::error err;
  ((err = Steps(step, req, out)) || ...);
  return err;
}

template <class Resp, auto F>
base::error decodeBy(std::string_view data, void* out) {
  return F(data, *static_cast<Resp*>(out));
}

template <class Req, Label L, auto M>
std::string labelled(const Req& req) {
  std::string out = L.text;
  out += ": ";
  out += textOf(req.*M);
  return out;
}

}  // namespace detail

// What a row is made of, for a request record Req and a response record Resp. A client's
// list of operations makes each row inside a type derived from For<Req, Resp>, so a row names
// them plainly: `.segments = {Segment<&R::PropertyID>}`.
template <class Req, class Resp>
struct For {
  using R = Req;
  using Out = Resp;

  // A path segment: a member of the request (texts, named texts, numbers).
  template <auto M>
  static constexpr Field Segment{nullptr, &detail::memberText<Req, M, false>};
  // A path segment: the request itself (an operation that takes one number or text).
  static constexpr Field WholeSegment{nullptr, &detail::wholeText<Req>};
  // A path segment of the operation's own: F(req, text) gives the text.
  template <auto F>
  static constexpr Field SegmentBy{nullptr, &detail::customText<Req, F>};

  // The template used instead of the row's path when the member M is empty or zero.
  template <auto M>
  static constexpr UnsetPath WhenUnset(const char* path) {
    return {path, &detail::memberUnset<Req, M>};
  }

  // A query value that is always sent; lists are joined with ",", booleans "true"/"false".
  template <auto M>
  static constexpr Field Query(const char* key) {
    return {key, &detail::memberText<Req, M, false>};
  }
  // A query value left out when the member is empty, zero or false.
  template <auto M>
  static constexpr Field QueryIfSet(const char* key) {
    return {key, &detail::memberText<Req, M, true>};
  }
  // A query value sent whenever the optional member M holds one, zero and false included.
  template <auto M>
  static constexpr Field QueryIfPresent(const char* key) {
    return {key, &detail::presentText<Req, M>};
  }
  // A query value of the operation's own rule: F(req, text) gives the text, or false to leave
  // it out.
  template <auto F>
  static constexpr Field QueryBy(const char* key) {
    return {key, &detail::customText<Req, F>};
  }

  // The body is one member of the request, encoded as JSON.
  template <auto M>
  static constexpr auto BodyMember = &detail::bodyMember<Req, M>;
  // The body is a list member, sent as a list even when it is empty ([] rather than null).
  template <auto M>
  static constexpr auto ListBody = &detail::listMember<Req, M>;
  // The body is a member holding raw JSON (a text or RawMessage), sent byte for byte.
  template <auto M>
  static constexpr auto RawBody = &detail::rawMember<Req, M>;
  // The body is the request itself, encoded as its record `As` (the request or a base of it).
  template <class As = Req>
  static constexpr auto WholeBody = &detail::wholeBody<Req, As>;
  // The body is a value that F makes from the request.
  template <auto F>
  static constexpr auto MadeBody = &detail::madeBody<Req, F>;
  // Headers of the operation's own: F(req, header).
  template <auto F>
  static constexpr auto HeadersBy = &detail::headersBy<Req, F>;

  // A single-object answer: the first item of the list member List (a record with Items) goes
  // to Item; an empty list is "<op text>: <notFound>: <Detail(request)>".
  template <auto List, auto Item, auto Detail>
  static constexpr auto FirstItem = &detail::firstItem<Req, Resp, List, Item, Detail>;
  // A not-found detail "<label>: <member>".
  template <Label L, auto M>
  static constexpr auto Labelled = &detail::labelled<Req, L, M>;
  // A create answer: the identifier at the end of the Link member goes to ID (text or number).
  template <auto Link, auto ID>
  static constexpr auto LinkToID = &detail::linkToID<Resp, Link, ID>;
  // An after-step of the operation's own, F(step, req, out): filters, answer headers.
  template <auto F>
  static constexpr auto AfterBy = &detail::afterBy<Req, Resp, F>;
  // A client-side filter: with the request's Key set (not empty or zero), only the elements of
  // the answer's List whose Member equals it, in a new response; else the answer as received.
  template <auto List, auto Member, auto Key>
  static constexpr auto Keep = &detail::keep<Req, Resp, List, Member, Key>;
  // After-steps run in order; the first failure ends them.
  template <auto... Steps>
  static constexpr auto Then = &detail::steps<Steps...>;
  // A decoding of the operation's own: F(bytes, out) fills the response record.
  template <auto F>
  static constexpr auto DecodeBy = &detail::decodeBy<Resp, F>;
};

// The client's error record E from a refused answer, with the status in E's Status member; a
// body that does not decode gives a fresh record titled "Failed to unmarshal error body".
template <class E, auto Status>
base::error Problem(const session::Response& resp) {
  auto e = std::make_shared<E>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    e = std::make_shared<E>();
    e->Title = "Failed to unmarshal error body";
    e->Detail = err->Text();
  }
  (*e).*Status = resp.StatusCode;
  return e;
}

// The same, for a style's problemLogged: a body that does not decode keeps what the decoder did
// fill, takes the title "Failed to unmarshal error body" and the decoder's text as its detail,
// and is logged at error level as "could not unmarshal API error: <decoder's text>".
template <class E, auto Status>
base::error LoggedProblem(const base::log::Logger& log, const session::Response& resp) {
  auto e = std::make_shared<E>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    log.Errorf("could not unmarshal API error: %s", err);
    e->Title = "Failed to unmarshal error body";
    e->Detail = err->Text();
  }
  (*e).*Status = resp.StatusCode;
  return e;
}

// ---------------------------------------------------------------------------------------------

// Runs rows over one session. Cheap to copy; safe for concurrent use as far as the session is.
class Executor {
 public:
  // `common` headers go on every request (before the operation's own).
  Executor(std::shared_ptr<session::Session> sess, const Style& style, tavrix::Header common = {})
      : sess_(std::move(sess)), style_(&style), common_(std::move(common)) {}

  template <class Resp, class Req>
  Answer<Resp> Run(const base::Context& ctx, const Row& row, const Req& req) const {
    if constexpr (!std::is_same_v<Answer<Resp>, base::Result<Resp>>) {
      return Run<typename Resp::Type>(ctx, row, req).err;
    } else {
      Resp out{};
      if (auto err = RunInto(ctx, row, req, out)) return {{}, err};
      return {std::move(out), nullptr};
    }
  }

  // The same, decoding the answer over what `out` holds: members the answer lacks keep their
  // values. On failure `out` may hold part of the answer.
  template <class Resp, class Req>
  base::error RunInto(const base::Context& ctx, const Row& row, const Req& req, Resp& out) const {
    if constexpr (!Decodable<Resp>) {
      // A row fault, found by the operation's first test. An after-step may fill the response
      // from the answer's bytes (a raw body).
      if (!row.decode && !row.after) {
        if (!row.err) return base::Errorf("%s: no decoding for the answer", row.name);
        return base::Errorf("%w: no decoding for the answer", *row.err);
      }
    }
    base::error fieldErrors;
    if constexpr (requires { req.Validate(); }) {
      fieldErrors = req.Validate();
    }
    return execute(ctx, row, &req, fieldErrors, &out, target<Resp>(row, out));
  }

  const std::shared_ptr<session::Session>& Session() const { return sess_; }

 private:
  // A record whose decoding is the row's decode hook.
  struct hooked {
    base::error (*decode)(std::string_view, void*);
    void* out;
    base::error UnmarshalJSON(std::string_view data) { return decode(data, out); }
  };
  // Where a successful answer is decoded: the record, or the hook (Out is made from it where
  // it lives, in execute).
  struct decodeTarget {
    session::Out out;
    std::optional<hooked> hook;
  };
  template <class Resp>
  static decodeTarget target(const Row& row, Resp& out) {
    if (row.decode) return {nullptr, hooked{row.decode, &out}};
    // A response without a codec is filled by its row's decode hook (Run checks there is one).
    if constexpr (Decodable<Resp> && !std::is_same_v<Resp, None>) {
      return {&out, std::nullopt};
    } else {
      return {nullptr, std::nullopt};
    }
  }

  base::error execute(const base::Context& ctx, const Row& row, const void* req,
                      const base::error& fieldErrors, void* out, decodeTarget t) const;

  std::shared_ptr<session::Session> sess_;
  const Style* style_;
  tavrix::Header common_;
};

// The check's error: "%s: %w: %s" (or "%s: %w:\n%s") of the operation's text,
// structValidation and the field errors as tavrixerr formats them; null when nothing failed.
base::error CheckError(const Style& style, const Row& row, const base::error& fieldErrors);

// Whether a text can be one path segment: "", "." and ".." cannot ("invalid path segment %q").
base::error CheckPathSegment(std::string_view segment);

// A path from a template whose every "%s" takes one text, escaped as one path segment; "", "."
// and ".." are refused ("invalid path segment %q").
base::Result<std::string> BuildPath(std::string_view tmpl, std::span<const std::string> segments,
                                    std::string (*escape)(std::string_view) = nullptr);

}  // namespace operation
