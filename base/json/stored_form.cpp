#include "base/json/stored_form.h"

#include "base/json/internal.h"
#include "base/json/passes.h"

namespace base::json {
namespace {

// Equal JSON texts but for the blanks between tokens: what compacting both would answer, in one
// pass that writes nothing (a third of the time of compacting both and comparing).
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
    if (c != b[j]) return false;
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
  if (a == b || sameCompactText(a, b)) return true;
  return raws == RawAs::Value && SameValue(a, b);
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
      for (const FieldInfo& f : a.Record()->fields()) {
        if (f.flags & kSkip) continue;
        if (!SameStoredValues(a.FieldAt(f), b.FieldAt(f), raws)) return false;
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
