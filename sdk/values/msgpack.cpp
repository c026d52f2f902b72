// The protocol's msgpack form of values, written here rather than with a general msgpack
// library because decoding is driven by the expected type and must stay bounded on
// hostile input.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "sdk/values/codec.h"
#include "sdk/values/json_text.h"
#include "sdk/values/trail.h"
#include "sdk/values/value_builder.h"

namespace sdk::values {

namespace {

using detail::Trail;

std::string ByteText(uint8_t b) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s = "0x";
  s.push_back(kHex[b >> 4]);
  s.push_back(kHex[b & 0xF]);
  return s;
}

// Recursive decoder steered by the expected type: Decode picks a case from the type, and the
// container cases call Decode again for their children. p_ only moves forward. trail_ gains a step
// before a child and loses it after the child succeeds, so an error raised inside the child is
// made while the path to it is in place. After an error the steps stay, which is why a Decoder
// serves one decoding.
class Decoder {
 public:
  explicit Decoder(std::string_view data)
      : p_(reinterpret_cast<const uint8_t*>(data.data())), end_(p_ + data.size()) {}
  // Reading bytes the decoder owns: the text that fills most of them takes their buffer.
  explicit Decoder(std::string& owned) : Decoder(std::string_view(owned)) { owned_ = &owned; }
  // Only the value's shape counts: texts read as empty.
  void SkipTexts() { skip_texts_ = true; }

  base::Result<Value> Decode(const Type& type, int depth) {
    // The outermost value has depth 0, and a depth equal to kMaxDepth is still accepted. This
    // check bounds the recursion, whatever the input claims.
    if (depth > kMaxDepth) return TooDeep();
    if (p_ >= end_) return {{}, Truncated()};
    uint8_t b = *p_;
    // Nil and extensions are handled before the type is looked at, so null and unknown fit every
    // expected type, dynamic included. Each takes the type expected at its place.
    if (b == 0xc0) {
      ++p_;
      return {Value::Null(type), nullptr};
    }
    // Covers the fixed extension forms 0xd4 to 0xd8 and the sized forms 0xc7 to 0xc9. Neither the
    // extension's type byte nor its payload is interpreted: any extension means unknown.
    if ((b >= 0xd4 && b <= 0xd8) || (b >= 0xc7 && b <= 0xc9)) {
      if (auto err = SkipExtension()) return {{}, err};
      return {Value::Unknown(type), nullptr};
    }
    switch (type.kind()) {
      case Type::Kind::Dynamic:
        return DecodeDynamic(depth);
      case Type::Kind::String:
        return DecodeString();
      case Type::Kind::Number:
        return DecodeNumber();
      case Type::Kind::Bool:
        if (b == 0xc2 || b == 0xc3) {
          ++p_;
          return {Value::Bool(b == 0xc3), nullptr};
        }
        return {{}, FailGot("bool required", b)};
      case Type::Kind::List:
      case Type::Kind::Set:
        return DecodeListOrSet(type, depth);
      case Type::Kind::Map:
        return DecodeMap(type, depth);
      case Type::Kind::Object:
        return DecodeObject(type, depth);
      case Type::Kind::Tuple:
        return DecodeTuple(type, depth);
    }
    return Fail("unsupported type");
  }

  bool AtEnd() const { return p_ >= end_; }
  [[gnu::noinline]] base::Result<Value> TooDeep() const {
    return Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  [[gnu::noinline]] base::error FailGot(std::string_view what, uint8_t b) const {
    return trail_.Fail(std::string(what) + ", got " + Describe(b));
  }
  base::Result<Value> Fail(std::string_view what) const { return {{}, trail_.Fail(what)}; }

 private:
  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

  // Reads an n-byte big-endian unsigned integer.
  bool ReadBE(size_t n, uint64_t& out) {
    // On a short read p_ stays where it was and out is untouched; callers turn false into
    // Truncated.
    if (Remaining() < n) return false;
    out = 0;
    for (size_t i = 0; i < n; ++i) out = (out << 8) | p_[i];
    p_ += n;
    return true;
  }

  base::error Truncated() const { return trail_.Fail("unexpected end of data"); }

  base::error SkipExtension() {
    uint8_t b = *p_++;
    uint64_t len = 0;
    switch (b) {
      case 0xd4:
        len = 1;
        break;
      case 0xd5:
        len = 2;
        break;
      case 0xd6:
        len = 4;
        break;
      case 0xd7:
        len = 8;
        break;
      case 0xd8:
        len = 16;
        break;
      case 0xc7:
        if (!ReadBE(1, len)) return Truncated();
        break;
      case 0xc8:
        if (!ReadBE(2, len)) return Truncated();
        break;
      default:
        if (!ReadBE(4, len)) return Truncated();
        break;
    }
    // The extension type byte, then the payload.
    if (Remaining() < 1 || Remaining() - 1 < len) return Truncated();
    // The check above tests for one byte first, so Remaining() - 1 cannot wrap. For d4 00 00 the
    // lead byte is already consumed, len is 1, and p_ moves over the remaining two bytes.
    p_ += 1 + len;
    return nullptr;
  }

  // Accepts string and binary forms alike; the type JSON of a dynamic value, for one, is written
  // by Encoder as binary. On success out is a view into the bytes being decoded, not a copy. The
  // bytes are not checked as UTF-8 here.
  base::error ReadString(std::string_view& out, std::string_view what) {
    if (p_ >= end_) return Truncated();
    uint8_t b = *p_;
    uint64_t len = 0;
    if (b >= 0xa0 && b <= 0xbf) {
      // The low five bits hold the length: 0xa3 announces three bytes.
      len = b & 0x1f;
      ++p_;
    } else if (b == 0xd9 || b == 0xc4) {
      ++p_;
      if (!ReadBE(1, len)) return Truncated();
    } else if (b == 0xda || b == 0xc5) {
      ++p_;
      if (!ReadBE(2, len)) return Truncated();
    } else if (b == 0xdb || b == 0xc6) {
      ++p_;
      if (!ReadBE(4, len)) return Truncated();
    } else {
      return FailGot(what, b);
    }
    // The length is compared with what is left before p_ moves. A header that claims 4 GiB in a
    // ten-byte input therefore fails here instead of forming a pointer past the end.
    if (len > Remaining()) return Truncated();
    out = std::string_view(reinterpret_cast<const char*>(p_), static_cast<size_t>(len));
    p_ += len;
    return nullptr;
  }

  // Reads an array header (map: pairs) whose count fits in what is left of the input.
  base::error ReadHeader(bool map, uint64_t& n, std::string_view what) {
    // The count read here is checked against the bytes left before it is returned, so callers can
    // reserve n elements without the input naming an arbitrary size. A map pair needs two bytes:
    // with 5 bytes left, at most 2 pairs pass. Dividing what remains, rather than doubling n,
    // keeps the test free of overflow.
    if (p_ >= end_) return Truncated();
    uint8_t b = *p_;
    uint8_t fix = map ? 0x80 : 0x90;
    uint8_t h16 = map ? 0xde : 0xdc;
    if ((b & 0xf0) == fix) {
      n = b & 0x0f;
      ++p_;
    } else if (b == h16) {
      ++p_;
      if (!ReadBE(2, n)) return Truncated();
    } else if (b == h16 + 1) {
      ++p_;
      if (!ReadBE(4, n)) return Truncated();
    } else {
      return FailGot(what, b);
    }
    // Every element takes at least one byte.
    if (n > Remaining() / (map ? 2 : 1)) return Truncated();
    return nullptr;
  }

  // Names the form of a lead byte for error texts. Nil and extension bytes have no name here, so
  // where a string is demanded, as for a map key, they are shown in hex.
  static std::string Describe(uint8_t b) {
    if (b <= 0x7f || b >= 0xe0 || (b >= 0xcc && b <= 0xd3)) return "an integer";
    if (b == 0xca || b == 0xcb) return "a float";
    if (b == 0xc2 || b == 0xc3) return "a bool";
    if ((b >= 0xa0 && b <= 0xbf) || (b >= 0xd9 && b <= 0xdb)) return "a string";
    if (b >= 0xc4 && b <= 0xc6) return "binary data";
    if ((b >= 0x90 && b <= 0x9f) || b == 0xdc || b == 0xdd) return "an array";
    if ((b >= 0x80 && b <= 0x8f) || b == 0xde || b == 0xdf) return "a map";
    return "invalid byte " + ByteText(b);
  }

  // The cases are out of line, so that the recursion's frames stay small.
  [[gnu::noinline]] base::Result<Value> DecodeString() {
    std::string_view s;
    if (auto err = ReadString(s, "string required")) return {{}, err};
    // The text was still measured and stepped over, so truncation is found and the next value
    // starts at the right byte.
    if (skip_texts_) return {Value::String(std::string()), nullptr};
    // Dividing before multiplying avoids overflow: a 4 MiB buffer is taken for a text of at least
    // 3 MiB. owned_ becomes null after the first take, so this happens at most once per decoding.
    if (owned_ && s.size() >= kTakeBufferAt && s.size() >= owned_->size() / 4 * 3) {
      return {Value::String(TakeBuffer(s)), nullptr};
    }
    return {Value::String(std::string(s)), nullptr};
  }

  // A text of a megabyte or more that fills most of the owned bytes is moved to their front
  // and keeps their buffer (the pages are in memory already); the little after it is read
  // from a copy.
  static constexpr size_t kTakeBufferAt = size_t{1} << 20;
  std::string TakeBuffer(std::string_view s) {
    // The order matters. The bytes after the text are saved first, because the memmove and resize
    // below overwrite or drop them. p_ already stands behind the text, so Remaining() is exactly
    // that tail.
    rest_.assign(reinterpret_cast<const char*>(p_), Remaining());
    std::string buf = std::move(*owned_);
    owned_ = nullptr;
    // A string this large lives on the heap, and moving it hands over the same buffer, so s still
    // points at the text inside buf. Source and target may overlap, hence memmove.
    std::memmove(buf.data(), s.data(), s.size());
    buf.resize(s.size());
    // Decoding goes on in the copy. If nothing followed the text, p_ equals end_ and AtEnd is true
    // at once.
    p_ = reinterpret_cast<const uint8_t*>(rest_.data());
    end_ = p_ + rest_.size();
    return buf;
  }

  [[gnu::noinline]] base::Result<Value> DecodeNumber() {
    uint8_t b = *p_;
    // Bytes up to 0x7f are the number itself. From 0xe0 up they are small negatives, read by the
    // int8_t cast: 0xff is -1 and 0xe0 is -32.
    if (b <= 0x7f) {
      ++p_;
      return {Value::Int64(b), nullptr};
    }
    if (b >= 0xe0) {
      ++p_;
      return {Value::Int64(static_cast<int8_t>(b)), nullptr};
    }
    uint64_t raw = 0;
    if (b >= 0xcc && b <= 0xcf) {
      ++p_;
      // The width follows from the code: 0xcc to 0xcf give 1, 2, 4 and 8 bytes. The value stays
      // unsigned, so numbers above the int64 range survive.
      if (!ReadBE(size_t{1} << (b - 0xcc), raw)) return {{}, Truncated()};
      return {Value::Number(Number::FromUint64(raw)), nullptr};
    }
    if (b >= 0xd0 && b <= 0xd3) {
      ++p_;
      size_t n = size_t{1} << (b - 0xd0);
      if (!ReadBE(n, raw)) return {{}, Truncated()};
      // Sign-extend from n bytes.
      int64_t v;
      // Eight bytes already fill the int64_t. The formula below would subtract INT64_MIN, which
      // overflows for negative inputs.
      if (n == 8) {
        v = static_cast<int64_t>(raw);
      } else {
        // Flipping the sign bit and then subtracting its weight extends the sign. For the single
        // byte 0xfe: 0xfe ^ 0x80 is 126, and 126 - 128 is -2.
        uint64_t sign = uint64_t{1} << (n * 8 - 1);
        v = static_cast<int64_t>((raw ^ sign)) - static_cast<int64_t>(sign);
      }
      return {Value::Int64(v), nullptr};
    }
    if (b == 0xca || b == 0xcb) {
      ++p_;
      double d;
      if (b == 0xca) {
        if (!ReadBE(4, raw)) return {{}, Truncated()};
        uint32_t bits = static_cast<uint32_t>(raw);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Widening a float to a double is exact, so both float forms share the conversion below.
        d = f;
      } else {
        if (!ReadBE(8, raw)) return {{}, Truncated()};
        std::memcpy(&d, &raw, sizeof d);
      }
      auto [n, err] = Number::FromDouble(d);
      if (err) return {{}, trail_.Fail(base::Text(err))};
      return {Value::Number(std::move(n)), nullptr};
    }
    // Any other lead byte must start a text holding the number's digits, the form Encoder uses in
    // its text mode. Anything else is reported as "number required".
    std::string_view text;
    if (auto err = ReadString(text, "number required")) return {{}, err};
    auto [n, err] = Number::Parse(text);
    if (err) return {{}, trail_.Fail(base::Text(err))};
    return {Value::Number(std::move(n)), nullptr};
  }

  // Reads the pair that Encoder writes for a dynamic slot: an array of two whose first item is the
  // type as JSON and whose second is the value in that type. A dynamic null with no known type
  // never gets here, since Decode handles a bare nil earlier.
  [[gnu::noinline]] base::Result<Value> DecodeDynamic(int depth) {
    uint64_t n;
    if (auto err = ReadHeader(false, n, "dynamic value required")) return {{}, err};
    if (n != 2) return Fail("a dynamic value must be an array of type and value");
    std::string_view type_json;
    if (auto err = ReadString(type_json, "type of a dynamic value required")) return {{}, err};
    detail::JSONReader r(type_json);
    // The type may nest only as deep as the levels still left at this point, so a deep type cannot
    // evade the limit by sitting inside a deep value.
    auto [type, err] = detail::ReadTypeJSON(r, kMaxDepth - depth);
    // The type must fill the whole text; anything but white space after it is an error.
    if (!err) err = r.ExpectEnd();
    if (err) return Fail("invalid type of a dynamic value: " + base::Text(err));
    // The type read may itself be dynamic, which leads back here. The added level makes such a
    // chain end at kMaxDepth.
    return Decode(type, depth + 1);
  }

  [[gnu::noinline]] base::Result<Value> DecodeListOrSet(const Type& type, int depth) {
    uint64_t n;
    if (auto err = ReadHeader(false, n, type.IsList() ? "list required" : "set required")) {
      return {{}, err};
    }
    std::vector<Value> elems;
    // ReadHeader has already limited n to the bytes left, so the reservation is bounded by the
    // size of the input.
    elems.reserve(static_cast<size_t>(n));
    const Type& et = type.ElementType();
    for (uint64_t i = 0; i < n; ++i) {
      trail_.Index(static_cast<int64_t>(i));
      auto [e, err] = Decode(et, depth + 1);
      if (err) return {{}, err};
      trail_.Pop();
      elems.push_back(std::move(e));
    }
    // With a dynamic part in the element type, the decoded elements can carry concrete types of
    // their own, so Value::List or Value::Set builds the result from them. In other cases, and for
    // an empty container, the expected type is used as it stands.
    if (et.HasDynamic() && !elems.empty()) {
      return {type.IsList() ? Value::List(et, std::move(elems)) : Value::Set(et, std::move(elems)),
              nullptr};
    }
    // Sets go through Unique before the value is built; a list keeps repeated elements.
    if (type.IsSet()) elems = ValueBuilder::Unique(std::move(elems));
    return {ValueBuilder::Sequence(type, std::move(elems)), nullptr};
  }

  [[gnu::noinline]] base::Result<Value> DecodeMap(const Type& type, int depth) {
    uint64_t n;
    if (auto err = ReadHeader(true, n, "map required")) return {{}, err};
    std::vector<Value::Entry> entries;
    entries.reserve(static_cast<size_t>(n));
    const Type& et = type.ElementType();
    bool sorted = true;
    for (uint64_t i = 0; i < n; ++i) {
      std::string_view key;
      if (auto err = ReadString(key, "map key must be a string")) return {{}, err};
      trail_.Key(key);
      auto [e, err] = Decode(et, depth + 1);
      if (err) return {{}, err};
      trail_.Pop();
      if (!entries.empty() && !(entries.back().first < key)) sorted = false;
      entries.emplace_back(std::string(key), std::move(e));
    }
    // sorted stays true only while keys strictly rise, so an equal neighbour also clears it. With
    // keys a, b, b the second b clears it, sorting puts equal keys side by side, and the scan
    // reports the duplicate. Keys already in strict order need neither step.
    if (!sorted) {
      std::stable_sort(entries.begin(), entries.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].first == entries[i - 1].first) {
          // The entries' trail steps have been popped by now, so this error is placed at the map,
          // with the key named in its text.
          return Fail("duplicate map key \"" + detail::Snippet(entries[i].first) + "\"");
        }
      }
    }
    if (et.HasDynamic() && !entries.empty()) {
      std::map<std::string, Value> m;
      for (auto& [k, v] : entries) m.emplace(std::move(k), std::move(v));
      return {Value::Map(et, std::move(m)), nullptr};
    }
    return {ValueBuilder::Map(type, std::move(entries)), nullptr};
  }

  // Attributes may arrive in any order. Each goes to the slot of its index in the type, so with
  // attributes a and b, input that lists b first fills slots[1] and then slots[0]. Unknown and
  // repeated names fail before their value is decoded.
  [[gnu::noinline]] base::Result<Value> DecodeObject(const Type& type, int depth) {
    uint64_t n;
    if (auto err = ReadHeader(true, n, "object required")) return {{}, err};
    const auto& attrs = type.Attributes();
    std::vector<Value> slots(attrs.size());
    std::vector<bool> seen(attrs.size(), false);
    for (uint64_t i = 0; i < n; ++i) {
      std::string_view key;
      if (auto err = ReadString(key, "attribute name must be a string")) return {{}, err};
      int idx = type.AttributeIndex(key);
      if (idx < 0) return Fail("unsupported attribute \"" + detail::Snippet(key) + "\"");
      size_t k = static_cast<size_t>(idx);
      if (seen[k]) return Fail("duplicate attribute \"" + detail::Snippet(key) + "\"");
      seen[k] = true;
      trail_.Attr(attrs[k].first);
      auto [v, err] = Decode(attrs[k].second, depth + 1);
      if (err) return {{}, err};
      trail_.Pop();
      slots[k] = std::move(v);
    }
    for (size_t k = 0; k < attrs.size(); ++k) {
      // An attribute absent from the input is not an error: it becomes a null of its declared
      // type, so an empty map decodes to an object whose attributes are all null.
      if (!seen[k]) slots[k] = Value::Null(attrs[k].second);
    }
    // As with lists, a type with dynamic parts uses the Value factory, while a fully concrete type
    // is given to ValueBuilder unchanged.
    if (type.HasDynamic()) return {Value::ObjectOfType(type, std::move(slots)), nullptr};
    return {ValueBuilder::Sequence(type, std::move(slots)), nullptr};
  }

  [[gnu::noinline]] base::Result<Value> DecodeTuple(const Type& type, int depth) {
    uint64_t n;
    if (auto err = ReadHeader(false, n, "tuple required")) return {{}, err};
    const auto& types = type.TupleElements();
    // Unlike an object, a tuple has no names by which to fill gaps, so the count must match
    // exactly. The loop can then follow the types alone.
    if (n != types.size()) {
      return Fail("tuple of " + std::to_string(types.size()) + " elements required, got " +
                  std::to_string(n));
    }
    std::vector<Value> elems;
    elems.reserve(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
      trail_.Index(static_cast<int64_t>(i));
      auto [e, err] = Decode(types[i], depth + 1);
      if (err) return {{}, err};
      trail_.Pop();
      elems.push_back(std::move(e));
    }
    if (type.HasDynamic()) return {Value::Tuple(std::move(elems)), nullptr};
    return {ValueBuilder::Sequence(type, std::move(elems)), nullptr};
  }

  // Next byte to read; it never passes end_. Both pointers refer to the caller's bytes until
  // TakeBuffer points them into rest_.
  const uint8_t* p_;
  const uint8_t* end_;
  // Set only by the owning constructor, and null again once the buffer has been taken.
  std::string* owned_ = nullptr;
  // Holds the bytes behind a taken text. p_ and end_ may point into it, so it must keep its
  // contents until decoding ends.
  std::string rest_;
  bool skip_texts_ = false;
  Trail trail_;
};

// Appends the encoded form of a value to out_, walking value and expected type side by side. The
// checks in Encode run in a fixed order: depth, dynamic wrapping, unknown, null, then kind. After
// an error out_ holds a partial encoding, which EncodeMsgpack discards.
class Encoder {
 public:
  explicit Encoder(MsgpackNumbers numbers) : numbers_(numbers) {}

  base::error Encode(const Value& v, const Type& type, int depth) {
    if (depth > kMaxDepth) return TooDeep();
    // This comes before the unknown and null tests so that a null or unknown of a known type keeps
    // that type in a dynamic slot: a null string goes out as an array of its type and nil, not as
    // a bare nil.
    if (type.IsDynamic() && !v.type().IsDynamic()) {
      // [type JSON, value], so that the reader learns the concrete type.
      WriteDynamicHeader(v.type());
      // Passing the value's own type means the next call does not wrap it again. The extra level
      // matches the one DecodeDynamic counts.
      return Encode(v, v.type(), depth + 1);
    }
    if (v.IsUnknown()) {
      // The length is given because the literal contains zero bytes; without it the view would end
      // after 0xd4. The three bytes are a one-byte extension of type 0, which Decode reads as
      // unknown.
      out_ += std::string_view("\xd4\x00\x00", 3);
      return nullptr;
    }
    if (v.IsNull()) {
      out_.push_back(static_cast<char>(0xc0));
      return nullptr;
    }
    // Compares only the outer kind. Differences further down are found when the children are
    // encoded, with the trail naming the place. Nulls and unknowns were written above, so they
    // never meet this check.
    if (v.type().kind() != type.kind()) return KindMismatch(v, type);
    switch (type.kind()) {
      case Type::Kind::Dynamic:
        out_.push_back(static_cast<char>(0xc0));
        return nullptr;
      case Type::Kind::String:
        WriteString(v.AsString());
        return nullptr;
      case Type::Kind::Number:
        WriteNumber(v.AsNumber());
        return nullptr;
      case Type::Kind::Bool:
        out_.push_back(static_cast<char>(v.AsBool() ? 0xc3 : 0xc2));
        return nullptr;
      case Type::Kind::List:
      case Type::Kind::Set:
        return EncodeSequence(v, type, depth);
      case Type::Kind::Map:
        return EncodeMap(v, type, depth);
      case Type::Kind::Object:
        return EncodeObject(v, type, depth);
      case Type::Kind::Tuple:
        return EncodeTuple(v, type, depth);
    }
    return nullptr;
  }

  std::string Take() { return std::move(out_); }

 private:
  // The cases are out of line, so that the recursion's frames stay small.
  [[gnu::noinline]] base::error TooDeep() const {
    return trail_.Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  [[gnu::noinline]] base::error KindMismatch(const Value& v, const Type& type) const {
    return trail_.Fail(type.FriendlyName() + " required, got " + v.type().FriendlyName());
  }

  [[gnu::noinline]] void WriteDynamicHeader(const Type& t) {
    out_.push_back(static_cast<char>(0x92));
    std::string json = t.ToJSON();
    // Equal fix_lo and fix_hi tell WriteLength that there is no fix form, which selects the binary
    // codes 0xc4, 0xc5 and 0xc6 by length.
    WriteLength(json.size(), 0xc4, 0xc4, 0xc5, 0xc6);
    out_ += json;
  }

  [[gnu::noinline]] base::error EncodeSequence(const Value& v, const Type& type, int depth) {
    const auto& elems = v.Elements();
    WriteLength(elems.size(), 0x90, 0x9f, 0xdc, 0xdd);
    for (size_t i = 0; i < elems.size(); ++i) {
      trail_.Index(static_cast<int64_t>(i));
      // The expected element type is passed, not the element's own, so a dynamic element type
      // makes each element carry its type.
      if (auto err = Encode(elems[i], type.ElementType(), depth + 1)) return err;
      trail_.Pop();
    }
    return nullptr;
  }

  [[gnu::noinline]] base::error EncodeMap(const Value& v, const Type& type, int depth) {
    const auto& entries = v.MapEntries();
    WriteLength(entries.size(), 0x80, 0x8f, 0xde, 0xdf);
    for (const auto& [k, e] : entries) {
      WriteString(k);
      trail_.Key(k);
      if (auto err = Encode(e, type.ElementType(), depth + 1)) return err;
      trail_.Pop();
    }
    return nullptr;
  }

  [[gnu::noinline]] base::error EncodeObject(const Value& v, const Type& type, int depth) {
    const auto& attrs = type.Attributes();
    const auto& have = v.type().Attributes();
    const auto& slots = v.Elements();
    // Values often share the very type node they are encoded with, and then the names need no
    // comparison. Otherwise names must agree position by position; the attribute types are checked
    // by Encode, slot by slot.
    if (!v.type().SameNode(type)) {
      if (have.size() != attrs.size()) return AttributeMismatch(have, attrs);
      for (size_t i = 0; i < attrs.size(); ++i) {
        if (have[i].first != attrs[i].first) return AttributeMismatch(have, attrs);
      }
    }
    // Guards the slots[i] access below, also when the type node is shared and the name check was
    // skipped.
    if (slots.size() != attrs.size()) return AttributeMismatch(have, attrs);
    WriteLength(attrs.size(), 0x80, 0x8f, 0xde, 0xdf);
    for (size_t i = 0; i < attrs.size(); ++i) {
      WriteString(attrs[i].first);
      trail_.Attr(attrs[i].first);
      if (auto err = Encode(slots[i], attrs[i].second, depth + 1)) return err;
      trail_.Pop();
    }
    return nullptr;
  }

  [[gnu::noinline]] base::error EncodeTuple(const Value& v, const Type& type, int depth) {
    const auto& types = type.TupleElements();
    const auto& elems = v.Elements();
    // Checked before the header is written, and needed because the loop indexes types with the
    // element's position.
    if (elems.size() != types.size()) {
      return trail_.Fail("tuple of " + std::to_string(types.size()) + " elements required, got " +
                         std::to_string(elems.size()));
    }
    WriteLength(elems.size(), 0x90, 0x9f, 0xdc, 0xdd);
    for (size_t i = 0; i < elems.size(); ++i) {
      trail_.Index(static_cast<int64_t>(i));
      if (auto err = Encode(elems[i], types[i], depth + 1)) return err;
      trail_.Pop();
    }
    return nullptr;
  }

  // Finds the most useful message for a mismatch: first a wanted attribute that is missing, then
  // one that is not wanted. The last line is reached when both lists hold the same names and the
  // difference lies in their order or number.
  [[gnu::noinline]] base::error AttributeMismatch(const std::vector<Type::Attribute>& have,
                                                  const std::vector<Type::Attribute>& want) {
    auto has = [](const std::vector<Type::Attribute>& attrs, const std::string& name) {
      return std::any_of(attrs.begin(), attrs.end(),
                         [&](const auto& a) { return a.first == name; });
    };
    for (const auto& attr : want) {
      if (!has(have, attr.first))
        return trail_.Fail("attribute \"" + attr.first + "\" is required");
    }
    for (const auto& attr : have) {
      if (!has(want, attr.first))
        return trail_.Fail("unsupported attribute \"" + attr.first + "\"");
    }
    return trail_.Fail("object does not match its type");
  }

  void WriteBE(uint64_t v, size_t n) {
    // Goes from the highest of the n bytes down to the lowest: 0x1234 with n = 2 gives 12 34. The
    // test i-- > 0 lets an unsigned index stop after zero.
    for (size_t i = n; i-- > 0;) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }

  // A header for n items or bytes: a fix form (fix_lo..fix_hi) when n fits, else 8/16/32-bit
  // lengths. Strings and binary use their own codes.
  void WriteLength(size_t n, uint8_t fix_lo, uint8_t fix_hi, uint8_t c16, uint8_t c32) {
    // An array of 15 becomes the single byte 0x9f, while 16 becomes dc 00 10, since arrays and
    // maps have no 8-bit form. Binary data has one but no fix form, so 200 bytes start with c4 c8.
    if (fix_lo != fix_hi && n <= static_cast<size_t>(fix_hi - fix_lo)) {
      out_.push_back(static_cast<char>(fix_lo + n));
    } else if (fix_lo == fix_hi && n <= 0xff) {
      out_.push_back(static_cast<char>(fix_lo));  // the 8-bit form
      WriteBE(n, 1);
    } else if (n <= 0xffff) {
      out_.push_back(static_cast<char>(c16));
      WriteBE(n, 2);
    } else {
      out_.push_back(static_cast<char>(c32));
      WriteBE(n, 4);
    }
  }

  void WriteString(std::string_view s) {
    // Strings have both a fix form and an 8-bit form, a combination WriteLength does not cover.
    // The longest fix form is 31 bytes, with lead byte 0xbf.
    if (s.size() <= 31) {
      out_.push_back(static_cast<char>(0xa0 + s.size()));
    } else if (s.size() <= 0xff) {
      out_.push_back(static_cast<char>(0xd9));
      WriteBE(s.size(), 1);
    } else if (s.size() <= 0xffff) {
      out_.push_back(static_cast<char>(0xda));
      WriteBE(s.size(), 2);
    } else {
      out_.push_back(static_cast<char>(0xdb));
      WriteBE(s.size(), 4);
    }
    out_ += s;
  }

  void WriteInt(int64_t v) {
    if (v >= 0) {
      // Non-negative numbers use the unsigned codes, so 200 takes two bytes, cc c8, where a signed
      // form would need three.
      WriteUint(static_cast<uint64_t>(v));
    } else if (v >= -32) {
      // From -32 to -1 the low byte is the whole encoding: -32 gives 0xe0. One lower, -33 needs a
      // code and goes out as d0 df.
      out_.push_back(static_cast<char>(static_cast<uint8_t>(v)));
    } else if (v >= INT8_MIN) {
      out_.push_back(static_cast<char>(0xd0));
      WriteBE(static_cast<uint8_t>(v), 1);
    } else if (v >= INT16_MIN) {
      out_.push_back(static_cast<char>(0xd1));
      WriteBE(static_cast<uint16_t>(v), 2);
    } else if (v >= INT32_MIN) {
      out_.push_back(static_cast<char>(0xd2));
      WriteBE(static_cast<uint32_t>(v), 4);
    } else {
      out_.push_back(static_cast<char>(0xd3));
      WriteBE(static_cast<uint64_t>(v), 8);
    }
  }

  void WriteUint(uint64_t v) {
    // Picks the shortest form: 127 is the byte 7f, 128 becomes cc 80, and 256 becomes cd 01 00.
    if (v <= 0x7f) {
      out_.push_back(static_cast<char>(v));
    } else if (v <= 0xff) {
      out_.push_back(static_cast<char>(0xcc));
      WriteBE(v, 1);
    } else if (v <= 0xffff) {
      out_.push_back(static_cast<char>(0xcd));
      WriteBE(v, 2);
    } else if (v <= 0xffffffff) {
      out_.push_back(static_cast<char>(0xce));
      WriteBE(v, 4);
    } else {
      out_.push_back(static_cast<char>(0xcf));
      WriteBE(v, 8);
    }
  }

  [[gnu::noinline]] void WriteNumber(const Number& n) {
    if (numbers_ == MsgpackNumbers::AsHost) return WriteNumberAsHost(n);
    const std::string& text = n.Text();
    // In text mode the number's own text is sent when it has no exponent; otherwise PlainText
    // supplies the digits.
    if (text.find('e') == std::string::npos) return WriteString(text);
    WriteString(n.PlainText());
  }

  // As Terraform writes a number (cty's msgpack form): an integer when it fits int64, a
  // float64 when one holds it exactly, else every digit as text (big.Float Text('f', -1);
  // PlainText, whose bound on zeros keeps a huge exponent short). Never uint64: 2^64-1 goes
  // as text.
  void WriteNumberAsHost(const Number& n) {
    const std::string& text = n.Text();
    // At most 18 characters with no point or exponent make an integer below 10^18 in size, well
    // inside int64, so the result of from_chars needs no overflow check.
    if (text.size() <= 18 && text.find_first_of(".e") == std::string::npos) {
      int64_t v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      WriteInt(v);
      return;
    }
    // Catches integers the quick test passes over, such as 19-digit ones that still fit. It runs
    // before the double test so that a whole number in range is sent as an integer.
    if (auto [i, err] = n.ToInt64(); !err) {
      WriteInt(i);
      return;
    }
    // 0.5 is exact in binary and goes out as a double; 0.1 is not and falls through to text.
    if (auto [d, err] = n.ToDoubleExact(); !err) {
      uint64_t bits;
      // Copying the bits into an integer lets WriteBE fix the byte order independently of the
      // machine's.
      std::memcpy(&bits, &d, sizeof bits);
      out_.push_back(static_cast<char>(0xcb));
      WriteBE(bits, 8);
      return;
    }
    WriteString(n.PlainText());
  }

  MsgpackNumbers numbers_ = MsgpackNumbers::Text;
  std::string out_;
  Trail trail_;
};

}  // namespace

namespace {

base::Result<Value> DecodeWhole(Decoder& d, const Type& type) {
  auto [v, err] = d.Decode(type, 0);
  if (err) return {{}, err};
  // Also works after a buffer was taken, since p_ and end_ then cover the copied tail.
  if (!d.AtEnd()) return d.Fail("extra data after the value");
  return {std::move(v), nullptr};
}

}  // namespace

base::Result<Value> DecodeMsgpack(std::string_view data, const Type& type) {
  Decoder d(data);
  return DecodeWhole(d, type);
}

base::Result<Value> DecodeMsgpackTaking(std::string data, const Type& type) {
  // data is a non-const std::string here, so the owning constructor is chosen and a large text can
  // keep this parameter's buffer. In the two functions beside it data is a string_view, and
  // nothing is taken.
  Decoder d(data);
  return DecodeWhole(d, type);
}

base::Result<Value> DecodeMsgpackShape(std::string_view data, const Type& type) {
  Decoder d(data);
  // Only string values become empty. Map keys are still kept, and numbers sent as text are still
  // parsed.
  d.SkipTexts();
  return DecodeWhole(d, type);
}

namespace {

// Bytes taken by the one msgpack value at the start of data, whatever its type; 0 when it is
// cut short or malformed. Counts values still to read instead of recursing, so any nesting
// is fine.
size_t SkipValue(std::string_view data) {
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const auto* end = p + data.size();
  auto be = [&](size_t n, uint64_t& v) {
    if (static_cast<size_t>(end - p) < n) return false;
    v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    p += n;
    return true;
  };
  // Values still to be read. For 92 01 a1 61 it goes from 1 to 2 at the array, to 1 after the
  // integer and to 0 at the string, and the result is 4 bytes.
  uint64_t pending = 1;
  while (pending > 0) {
    // Input ran out with values still due. Zero is free to mean failure, because every value takes
    // at least one byte. A huge claimed count costs no memory; it just ends here.
    if (p >= end) return 0;
    uint8_t b = *p++;
    --pending;
    uint64_t skip = 0, n = 0;
    // The tests below rely on this one and on their order: once it has failed, b <= 0x8f can only
    // mean a small map, then 0x90 to 0x9f a small array, and 0xa0 to 0xbf a short string.
    if (b <= 0x7f || b >= 0xe0 || b == 0xc0 || b == 0xc2 || b == 0xc3) {
      continue;
    } else if (b <= 0x8f) {
      // A pair is two values, key and value, so a map adds twice its count.
      pending += 2 * uint64_t(b & 0x0f);
      continue;
    } else if (b <= 0x9f) {
      pending += b & 0x0f;
      continue;
    } else if (b <= 0xbf) {
      skip = b & 0x1f;
    } else {
      switch (b) {
        case 0xc4:
        case 0xd9:
          if (!be(1, skip)) return 0;
          break;
        case 0xc5:
        case 0xda:
          if (!be(2, skip)) return 0;
          break;
        case 0xc6:
        case 0xdb:
          if (!be(4, skip)) return 0;
          break;
        case 0xc7:
          if (!be(1, skip)) return 0;
          // One more for the extension's type byte, which the length does not include.
          ++skip;
          break;
        case 0xc8:
          if (!be(2, skip)) return 0;
          ++skip;
          break;
        case 0xc9:
          if (!be(4, skip)) return 0;
          ++skip;
          break;
        case 0xca:
          skip = 4;
          break;
        case 0xcb:
          skip = 8;
          break;
        case 0xcc:
        case 0xd0:
          skip = 1;
          break;
        case 0xcd:
        case 0xd1:
          skip = 2;
          break;
        case 0xce:
        case 0xd2:
          skip = 4;
          break;
        case 0xcf:
        case 0xd3:
          skip = 8;
          break;
        case 0xd4:
          // The fixed extensions carry 1, 2, 4, 8 or 16 payload bytes; each skip is one larger for
          // the type byte.
          skip = 2;
          break;
        case 0xd5:
          skip = 3;
          break;
        case 0xd6:
          skip = 5;
          break;
        case 0xd7:
          skip = 9;
          break;
        case 0xd8:
          skip = 17;
          break;
        case 0xdc:
          if (!be(2, n)) return 0;
          pending += n;
          continue;
        case 0xdd:
          if (!be(4, n)) return 0;
          pending += n;
          continue;
        case 0xde:
          if (!be(2, n)) return 0;
          pending += 2 * n;
          continue;
        case 0xdf:
          if (!be(4, n)) return 0;
          pending += 2 * n;
          continue;
        default:
          return 0;  // 0xc1 is never used
      }
    }
    // Compares with the bytes left, so p never moves beyond end.
    if (uint64_t(end - p) < skip) return 0;
    p += skip;
  }
  return static_cast<size_t>(p - reinterpret_cast<const uint8_t*>(data.data()));
}

}  // namespace

// Lists each key of an encoded map with the size of its value's encoding, header included but key
// excluded, without decoding any value. For 81 a1 61 c3 the result is a with size 1. Empty input,
// a value that is not a map and a malformed entry all give an empty list, just as an empty map
// does. Repeated keys are listed again, and bytes after the last entry are ignored.
std::vector<std::pair<std::string, size_t>> MsgpackEntrySizes(std::string_view data) {
  std::vector<std::pair<std::string, size_t>> out;
  if (data.empty()) return out;
  auto b = static_cast<uint8_t>(data[0]);
  uint64_t count = 0;
  size_t pos = 1;
  if (b >= 0x80 && b <= 0x8f) {
    count = b & 0x0f;
  } else if ((b == 0xde || b == 0xdf) && data.size() >= (b == 0xde ? 3u : 5u)) {
    for (size_t i = 0, n = b == 0xde ? 2 : 4; i < n; ++i) {
      count = (count << 8) | static_cast<uint8_t>(data[pos++]);
    }
  } else {
    return out;
  }
  for (uint64_t i = 0; i < count; ++i) {
    size_t key_size = SkipValue(data.substr(pos));
    // One bad entry discards the entries already gathered, so callers never see a partial list.
    if (key_size == 0) return {};
    std::string_view key = data.substr(pos, key_size);
    // The key's text without its header: fixstr has one byte, str8/16/32 two, three, five.
    auto kb = static_cast<uint8_t>(key[0]);
    size_t header = kb >= 0xa0 && kb <= 0xbf ? 1
                    : kb == 0xd9             ? 2
                    : kb == 0xda             ? 3
                    : kb == 0xdb             ? 5
                                             : 0;
    // Only string forms are accepted as keys here; a key in binary form, which ReadString would
    // take, gives an empty list.
    if (header == 0) return {};
    pos += key_size;
    // When the key was the last thing in data, substr returns an empty view and SkipValue reports
    // 0.
    size_t value_size = SkipValue(data.substr(pos));
    if (value_size == 0) return {};
    out.emplace_back(std::string(key.substr(header)), value_size);
    pos += value_size;
  }
  return out;
}

base::Result<std::string> EncodeMsgpack(const Value& value, const Type& type,
                                        MsgpackNumbers numbers) {
  Encoder e(numbers);
  // On failure the partly written output goes away with the encoder, and the caller gets an empty
  // string and the error.
  if (auto err = e.Encode(value, type, 0)) return {{}, err};
  return {e.Take(), nullptr};
}

}  // namespace sdk::values
