// Encoding: values to JSON text, driven by the type tables.
#include <charconv>
#include <cstring>

#include "base/json/internal.h"

namespace base::json::detail {
namespace {

// Turns a value of unknown static type into JSON text by walking its TypeInfo table. marshal
// creates an Encoder over a local string, and value dispatches on the type's kind, calling itself
// for list elements, map values, pointer targets and record fields, while Value documents go
// through any. Output is appended as the walk proceeds, so an error can leave half-written text;
// the first error is kept in err_, stops the walk, and makes marshal drop the text. isEmpty
// answers the omitempty question for record.
int64_t readInt(const void* v, int size) {
  switch (size) {
    case 1:
      return *static_cast<const int8_t*>(v);
    case 2:
      return *static_cast<const int16_t*>(v);
    case 4:
      return *static_cast<const int32_t*>(v);
    default:
      return *static_cast<const int64_t*>(v);
  }
}
// Signedness matters as much as width: the byte 0xFF reads as 255 here and as -1 through readInt.
uint64_t readUint(const void* v, int size) {
  switch (size) {
    case 1:
      return *static_cast<const uint8_t*>(v);
    case 2:
      return *static_cast<const uint16_t*>(v);
    case 4:
      return *static_cast<const uint32_t*>(v);
    default:
      return *static_cast<const uint64_t*>(v);
  }
}

// One encoding in progress. It lives for a single marshal call, and its output is meaningful only
// while err() is null.
class Encoder {
 public:
  Encoder(std::string& out, bool escape_html) : out_(out), html_(escape_html) {}

  error err() const { return err_; }

  // Tries the field's codec first, then the type's own hook, then the built-in form of the kind.
  // behind_pointer is true only when the caller has just followed a present pointer; it decides
  // how an empty list or map is written.
  void value(const TypeInfo& t, const void* v, uint32_t flags, const FieldCodec* codec,
             bool behind_pointer) {
    if (err_) return;
    // A codec with only a decode side falls through to the type's default encoding.
    if (codec && codec->encode) {
      std::string text;
      error e = codec->encode(v, text);
      hookOutput(e, text, t);
      return;
    }
    if (t.marshal) {
      std::string text;
      error e = t.marshal(v, text);
      hookOutput(e, text, t);
      return;
    }
    // Only the boolean, number and string cases use this; a pointer hands the flag on to its
    // target.
    const bool quoted = flags & kQuoted;
    switch (t.kind) {
      case Kind::Bool: {
        bool b = *static_cast<const bool*>(v);
        if (quoted) out_ += '"';
        out_ += b ? "true" : "false";
        if (quoted) out_ += '"';
        return;
      }
      case Kind::Int:
      case Kind::Uint: {
        // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out
        // of room. It writes no terminator, hence the append up to r.ptr.
        char buf[24];
        auto r = t.kind == Kind::Int ? std::to_chars(buf, buf + sizeof buf, readInt(v, t.size))
                                     : std::to_chars(buf, buf + sizeof buf, readUint(v, t.size));
        if (quoted) out_ += '"';
        out_.append(buf, r.ptr);
        if (quoted) out_ += '"';
        return;
      }
      case Kind::Float: {
        double f =
            t.size == 4 ? double(*static_cast<const float*>(v)) : *static_cast<const double*>(v);
        if (quoted) out_ += '"';
        // Widening a float to double is exact, but the 32 or 64 passed here still tells the
        // formatter the original width.
        if (!appendFloat(out_, f, t.size * 8)) {
          unsupportedFloat(f);
          return;
        }
        if (quoted) out_ += '"';
        return;
      }
      case Kind::String: {
        const std::string& s = *t.text(const_cast<void*>(v));
        // A quoted string is encoded twice: the text a becomes "a", and that becomes "\"a\"".
        if (quoted) {
          std::string inner;
          appendString(inner, s, html_);
          appendString(out_, inner, html_);
        } else {
          appendString(out_, s, html_);
        }
        return;
      }
      case Kind::Raw: {
        const auto& raw = static_cast<const RawMessage*>(v)->bytes();
        if (raw.empty()) {
          out_ += "null";
          return;
        }
        // appendCompact requires valid JSON, so the bytes are checked before they are copied.
        if (auto e = checkValid(raw)) {
          err_ = marshalerError("json.RawMessage", e);
          return;
        }
        appendCompact(out_, raw, html_);
        return;
      }
      case Kind::Any:
        any(*static_cast<const Value*>(v));
        return;
      case Kind::Time: {
        const auto& tm = *static_cast<const ::base::time::Time*>(v);
        int year = tm.Year();
        if (year < 0 || year > 9999) {
          err_ =
              marshalerError("time.Time", New("Time.MarshalJSON: year outside of range [0,9999]"));
          return;
        }
        out_ += '"';
        out_ += ::base::time::FormatRFC3339(tm);
        out_ += '"';
        return;
      }
      case Kind::Record:
        record(t.record(), v);
        return;
      case Kind::List: {
        size_t n = t.len(v);
        // An empty vector writes null, while a present optional holding an empty vector writes [].
        // Elements are encoded with behind_pointer false, so a list holding one empty list gives
        // [null].
        if (n == 0 && !behind_pointer) {
          out_ += "null";
          return;
        }
        out_ += '[';
        for (size_t i = 0; i < n && !err_; ++i) {
          if (i) out_ += ',';
          value(*t.elem, t.index(v, i), 0, nullptr, false);
        }
        out_ += ']';
        return;
      }
      case Kind::Map: {
        if (t.len(v) == 0 && !behind_pointer) {
          out_ += "null";
          return;
        }
        out_ += '{';
        // The visitor is a plain function pointer and cannot capture, so its state travels through
        // this struct.
        struct Ctx {
          Encoder* self;
          const TypeInfo* elem;
          bool first;
        } ctx{this, t.elem, true};
        t.entries(v, &ctx, [](void* c, std::string_view key, const void* val) -> bool {
          auto* x = static_cast<Ctx*>(c);
          if (!x->first) x->self->out_ += ',';
          x->first = false;
          appendString(x->self->out_, key, x->self->html_);
          x->self->out_ += ':';
          x->self->value(*x->elem, val, 0, nullptr, false);
          // Returning false ends the visit at the first failing value.
          return !x->self->err_;
        });
        out_ += '}';
        return;
      }
      case Kind::Pointer: {
        const void* target = t.get(v);
        if (!target) {
          out_ += "null";
          return;
        }
        // The flags carry over but the codec does not, since it is written for the field's type,
        // not for the target's.
        value(*t.elem, target, flags, nullptr, true);
        return;
      }
      // Reached only by a type that has UnmarshalJSON but no MarshalJSON; a marshal hook would
      // have returned above.
      case Kind::Custom:
        err_ = New("json: unsupported type: " + typeName(t));
        return;
    }
  }

  // Writes the flattened fields of the plan. For each one, the path is walked from the outer
  // record to the embedded record that holds the member.
  void record(const RecordInfo& info, const void* v) {
    out_ += '{';
    bool first = true;
    for (const PlanField& f : info.plan().fields) {
      const void* p = v;
      for (const FieldInfo* step : f.path) {
        p = step->access(const_cast<void*>(p));
        if (step->type->kind == Kind::Pointer) {
          p = step->type->get(p);
          // An absent embedded record has no members to read, so each field reached through it is
          // left out, without a null.
          if (!p) break;
        }
      }
      if (!p) continue;
      const FieldInfo& fi = *f.info;
      const void* fv = fi.access(const_cast<void*>(p));
      // Tested before the comma is written: with fields a, b, c and b omitted, the output has one
      // comma, between a and c.
      if ((fi.flags & kOmitEmpty) && isEmpty(*fi.type, fv)) continue;
      if (!first) out_ += ',';
      first = false;
      // The prepared key already includes its quotes and colon.
      out_ += html_ ? f.key_html : f.key_plain;
      value(*fi.type, fv, fi.flags, fi.codec, false);
      if (err_) return;
    }
    out_ += '}';
  }

  // Out of line: any() recurses as deep as the document nests, so its frame stays small.
  __attribute__((noinline)) void number(const Value& v) {
    // The kept digits win over the double: 9007199254740993 would come out as 9007199254740992 if
    // written from num_.
    if (std::string_view digits = v.IntegerText(); !digits.empty()) {
      out_ += digits;
    } else if (!appendFloat(out_, v.AsNumber(), 64)) {
      unsupportedFloat(v.AsNumber());
    }
  }

  // Unlike typed lists and maps, an empty array or object here writes [] or {}, because Value has
  // a separate Null type.
  void any(const Value& v) {
    switch (v.type()) {
      case Value::Type::Null:
        out_ += "null";
        return;
      case Value::Type::Bool:
        out_ += v.AsBool() ? "true" : "false";
        return;
      case Value::Type::Number:
        number(v);
        return;
      case Value::Type::String:
        appendString(out_, v.AsString(), html_);
        return;
      case Value::Type::Array: {
        out_ += '[';
        bool first = true;
        for (const Value& e : v.AsArray()) {
          if (!first) out_ += ',';
          first = false;
          any(e);
          if (err_) return;
        }
        out_ += ']';
        return;
      }
      case Value::Type::Object: {
        out_ += '{';
        bool first = true;
        for (const auto& [k, e] : v.AsObject()) {
          if (!first) out_ += ',';
          first = false;
          appendString(out_, k, html_);
          out_ += ':';
          any(e);
          if (err_) return;
        }
        out_ += '}';
        return;
      }
    }
  }

 private:
  // Hook text is untrusted until checked: text that is not exactly one JSON value fails the
  // encoding, and valid text is compacted with this encoder's HTML setting.
  void hookOutput(error e, std::string_view text, const TypeInfo& t) {
    if (e) {
      err_ = marshalerError(typeName(t), e);
      return;
    }
    if (auto se = checkValid(text)) {
      err_ = marshalerError(typeName(t), se);
      return;
    }
    appendCompact(out_, text, html_);
  }

  // Call only after appendFloat has refused f; a finite value would be reported as -Inf or +Inf.
  // NaN is the one value unequal to itself.
  void unsupportedFloat(double f) {
    std::string s = f != f ? "NaN" : (f > 0 ? "+Inf" : "-Inf");
    err_ = New("json: unsupported value: " + s);
  }

  // cause must not be null, as its text is read. It is also wrapped, so callers can still reach
  // the original error.
  static error marshalerError(std::string_view type, const error& cause) {
    std::string text = "json: error calling MarshalJSON for type ";
    text += type;
    text += ": ";
    text += cause->Text();
    return Wrap(std::move(text), cause);
  }

  // Borrowed from marshal, which must keep the string alive as long as the encoder.
  std::string& out_;
  bool html_;
  error err_;
};

}  // namespace

// Judges the stored value by kind alone, ignoring any field codec. Negative zero counts as empty,
// NaN does not.
bool isEmpty(const TypeInfo& t, const void* v) {
  switch (t.kind) {
    case Kind::Bool:
      return !*static_cast<const bool*>(v);
    case Kind::Int:
      return readInt(v, t.size) == 0;
    case Kind::Uint:
      return readUint(v, t.size) == 0;
    case Kind::Float:
      return t.size == 4 ? *static_cast<const float*>(v) == 0 : *static_cast<const double*>(v) == 0;
    case Kind::String:
      return t.text(const_cast<void*>(v))->empty();
    case Kind::Raw:
      return static_cast<const RawMessage*>(v)->empty();
    case Kind::Any:
      return static_cast<const Value*>(v)->IsNull();
    case Kind::List:
    case Kind::Map:
      return t.len(v) == 0;
    // Only absence counts: an optional holding 0 is still written.
    case Kind::Pointer:
      return t.get(v) == nullptr;
    case Kind::Custom:
      // A hook type without an empty() method is never omitted.
      return t.empty && t.empty(v);
    case Kind::Time:
    case Kind::Record:
      return false;
  }
  return false;
}

// Always encodes compactly first; indenting is a second pass over the finished text, run when
// either prefix or indent is set.
Result<std::string> marshal(const TypeInfo& t, const void* v, const MarshalOptions& opts) {
  // Counted before the work starts, so failed encodings are included.
  ++tPasses.encodes;
  std::string out;
  out.reserve(256);
  Encoder enc(out, opts.escape_html);
  enc.value(t, v, 0, nullptr, false);
  if (auto err = enc.err()) return {"", err};
  if (opts.prefix.empty() && opts.indent.empty()) return {std::move(out), nullptr};
  std::string indented;
  appendIndent(indented, out, opts.prefix, opts.indent);
  return {std::move(indented), nullptr};
}

}  // namespace base::json::detail
