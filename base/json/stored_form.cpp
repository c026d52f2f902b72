#include "base/json/stored_form.h"

#include <algorithm>

#include "base/json/internal.h"
#include "base/json/passes.h"

namespace base::json {
namespace {

// Whether the byte at raw[i] is one the encoder escapes inside a text (HTML characters, the
// line separators) and escaped[j] begins the escape it writes; then both step past them.
bool escapedAlike(std::string_view raw, size_t& i, std::string_view escaped, size_t& j) {
  const auto c = static_cast<unsigned char>(raw[i]);
  char escape[7] = "\\u00";
  size_t width = 1;
  if (c == '<' || c == '>' || c == '&') {
    constexpr char kHex[] = "0123456789abcdef";
    escape[4] = kHex[c >> 4];
    escape[5] = kHex[c & 15];
  } else if (c == 0xE2 && raw.size() - i >= 3 && static_cast<unsigned char>(raw[i + 1]) == 0x80 &&
             (static_cast<unsigned char>(raw[i + 2]) & ~1) == 0xA8) {
    std::copy_n(raw[i + 2] == '\xA8' ? "\\u2028" : "\\u2029", 6, escape);
    width = 3;
  } else {
    return false;
  }
  if (escaped.substr(j, 6) != std::string_view(escape, 6)) return false;
  i += width;
  j += 6;
  return true;
}

// Equal JSON texts as the encoder writes them: but for the blanks between tokens, and with the
// characters it escapes inside texts as their escapes. In one pass that writes nothing (a third
// of the time of compacting both and comparing).
bool sameCompactText(std::string_view a, std::string_view b) {
  auto blank = [](char c) { return detail::isSpace(static_cast<unsigned char>(c)); };
  size_t i = 0, j = 0;
  bool in_text = false;
  for (;;) {
    if (!in_text) {
      while (i < a.size() && blank(a[i])) ++i;
      while (j < b.size() && blank(b[j])) ++j;
    }
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    const char c = a[i];
    if (c != b[j]) {
      // At the start of a character on both sides: escapes are stepped over whole.
      if (in_text && (escapedAlike(a, i, b, j) || escapedAlike(b, j, a, i))) continue;
      return false;
    }
    if (in_text && c == '\\') {
      ++i, ++j;
      if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
      if (a[i] != b[j]) return false;
    } else if (c == '"') {
      in_text = !in_text;
    }
    ++i, ++j;
  }
}

bool sameRaw(std::string_view a, std::string_view b, RawAs raws) {
  // No bytes encode as null.
  if (a.empty()) a = "null";
  if (b.empty()) b = "null";
  if (a == b || sameCompactText(a, b)) return true;
  return raws == RawAs::Value && SameValue(a, b);
}

// The record a field of the plan sits in: the record itself, or the embedded one its path leads
// to, null when that is absent (the encoder then writes none of its keys).
const void* holder(const detail::PlanField& f, const void* record) {
  for (const FieldInfo* step : f.path) {
    record = step->access(const_cast<void*>(record));
    if (step->type->kind == Kind::Pointer) {
      record = step->type->get(record);
      if (!record) return nullptr;
    }
  }
  return record;
}

// Whether omitempty leaves the member out, where comparing it with a member that is there would
// not tell. Of most kinds the empty values compare equal among themselves and apart from every
// other, so the comparison decides without the test, which the plan of a large document would
// pay for every member; but a raw member's no bytes compare as null, which is written, and what
// has an emptiness or an encoder of its own may be left out beside a value that encodes alike.
bool leftOut(const FieldInfo& f, const void* v) {
  if (!(f.flags & kOmitEmpty)) return false;
  const TypeInfo& t = *f.type;
  return (t.kind == Kind::Raw || t.kind == Kind::Custom || t.marshal) && detail::isEmpty(t, v);
}

}  // namespace

bool SameStoredValues(Ref a, Ref b, RawAs raws) {
  const TypeInfo& t = *a.type();
  if (t.marshal) {  // encoded by its own hook: its texts decide
    std::string ea, eb;
    if (t.marshal(a.ptr(), ea) || t.marshal(b.ptr(), eb)) return false;
    return ea == eb;
  }
  switch (t.kind) {
    case Kind::Bool:
      return a.Bool() == b.Bool();
    case Kind::Int:
      return a.Int() == b.Int();
    case Kind::Uint:
      return a.Uint() == b.Uint();
    case Kind::Float:
      return a.Float() == b.Float();
    case Kind::String:
      return a.Text() == b.Text();
    case Kind::Raw:
      return sameRaw(a.Text(), b.Text(), raws);
    case Kind::Any:
      return *a.Any() == *b.Any();
    case Kind::Time:
      return *a.Time() == *b.Time();
    case Kind::Record:
      // The keys the encoder writes: embedded records flattened, skipped members never.
      for (const detail::PlanField& f : a.Record()->plan().fields) {
        const FieldInfo& fi = *f.info;
        const void* ra = f.path.empty() ? a.ptr() : holder(f, a.ptr());
        const void* rb = f.path.empty() ? b.ptr() : holder(f, b.ptr());
        const void* va = ra ? fi.access(const_cast<void*>(ra)) : nullptr;
        const void* vb = rb ? fi.access(const_cast<void*>(rb)) : nullptr;
        if (!va || !vb) {
          // Beside an absent embedded record the member counts when it is written.
          const void* v = va ? va : vb;
          if (v && !((fi.flags & kOmitEmpty) && detail::isEmpty(*fi.type, v))) return false;
          continue;
        }
        const bool outA = leftOut(fi, va), outB = leftOut(fi, vb);
        if (outA || outB) {
          if (outA != outB) return false;
          continue;
        }
        if (!SameStoredValues(Ref(fi.type, va), Ref(fi.type, vb), raws)) return false;
      }
      return true;
    case Kind::List: {
      const size_t n = a.Len();
      if (b.Len() != n) return false;
      for (size_t i = 0; i < n; ++i) {
        if (!SameStoredValues(a.Index(i), b.Index(i), raws)) return false;
      }
      return true;
    }
    case Kind::Map: {
      if (a.Len() != b.Len()) return false;
      bool same = true;
      a.ForEachEntry([&](std::string_view key, Ref v) {
        if (!same) return;
        Ref w = b.MapIndex(key);
        same = w.Valid() && SameStoredValues(v, w, raws);
      });
      return same;
    }
    case Kind::Pointer:
      if (a.IsNil() || b.IsNil()) return a.IsNil() == b.IsNil();
      return SameStoredValues(a.Elem(), b.Elem(), raws);
    case Kind::Custom:
      break;  // no encoder of its own: nothing to compare by
  }
  return false;
}

}  // namespace base::json
