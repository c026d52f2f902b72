#include "apiclient/pkg/tavrix/http.h"

#include <algorithm>
#include <cctype>

#include "base/fmt/fmt.h"

namespace tavrix {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool isAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHex(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

enum class Mode { Path, PathSegment, QueryComponent };

// Go's shouldEscape for the modes the client needs.
bool shouldEscape(unsigned char c, Mode mode) {
  if (isAlnum(c)) return false;
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '~':
      return false;
    case '$':
    case '&':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '=':
    case '?':
    case '@':
      switch (mode) {
        case Mode::Path:
          return c == '?';
        case Mode::PathSegment:
          return c == '/' || c == ';' || c == ',' || c == '?';
        case Mode::QueryComponent:
          return true;
      }
  }
  return true;
}

std::string escape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size() + 8);
  for (unsigned char c : s) {
    if (c == ' ' && mode == Mode::QueryComponent) {
      out.push_back('+');
    } else if (shouldEscape(c, mode)) {
      out.push_back('%');
      out.push_back(kUpperHex[c >> 4]);
      out.push_back(kUpperHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

base::Result<std::string> unescape(std::string_view s, bool plus_is_blank) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) {
        std::string_view bad = s.substr(i, std::min<size_t>(3, s.size() - i));
        return {{}, base::Errorf("invalid URL escape %q", bad)};
      }
      out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else if (c == '+' && plus_is_blank) {
      out.push_back(' ');
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return {std::move(out), nullptr};
}

// Bytes that may stand unescaped in a host on the wire.
bool hostByteOK(unsigned char c) {
  if (isAlnum(c)) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%':
    case ':':
    case '[':
    case ']':
      return true;
    default:
      return false;
  }
}

// Bytes that may stand unescaped in a path on the wire: a host's (unreserved, sub-delims, ":",
// "[", "]", and "%" of an escape already present) and "@", "/".
bool pathByteOK(unsigned char c) {
  return hostByteOK(c) || c == '@' || c == '/';
}

bool tokenByte(unsigned char c) {
  if (isAlnum(c)) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

base::error parseError(std::string_view text, const base::error& cause) {
  return base::Errorf("parse %q: %w", text, cause);
}

base::error checkHost(std::string_view host) {
  for (unsigned char c : host) {
    if (!hostByteOK(c)) {
      return base::Errorf("invalid character %q in host name",
                          std::string(1, static_cast<char>(c)));
    }
  }
  // A port, when present, is digits only.
  size_t bracket = host.rfind(']');
  size_t colon = host.rfind(':');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    std::string_view port = host.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(),
                     [](unsigned char c) { return c >= '0' && c <= '9'; })) {
      return base::Errorf("invalid port %q after host", host.substr(colon));
    }
  }
  return nullptr;
}

// Removes "." and ".." segments (RFC 3986, section 5.2.4).
std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> out;
  bool absolute = !path.empty() && path.front() == '/';
  size_t pos = absolute ? 1 : 0;
  bool trailing_slash = false;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    std::string_view seg =
        path.substr(pos, next == std::string_view::npos ? path.npos : next - pos);
    trailing_slash = false;
    if (seg == ".") {
      trailing_slash = true;
    } else if (seg == "..") {
      if (!out.empty()) out.pop_back();
      trailing_slash = true;
    } else {
      out.push_back(seg);
    }
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) result.push_back('/');
    result.append(out[i]);
  }
  if (trailing_slash && (result.empty() || result.back() != '/')) result.push_back('/');
  return result;
}

}  // namespace

std::string URL::RequestURI() const {
  std::string uri = Path.empty() ? "/" : Path;
  if (!RawQuery.empty()) {
    uri.push_back('?');
    uri.append(RawQuery);
  }
  return uri;
}

std::string URL::String() const {
  std::string out;
  if (!Scheme.empty()) {
    out.append(Scheme);
    out.push_back(':');
  }
  if (!Scheme.empty() || !Host.empty()) {
    out.append("//");
    out.append(Host);
  }
  if (!Path.empty() && Path.front() != '/' && !Host.empty()) out.push_back('/');
  out.append(Path);
  if (!RawQuery.empty()) {
    out.push_back('?');
    out.append(RawQuery);
  }
  return out;
}

URL URL::ResolveFrom(const URL& base) const {
  URL target;
  if (!Scheme.empty()) {
    target = *this;
    target.Path = removeDotSegments(Path);
    return target;
  }
  target.Scheme = base.Scheme;
  if (!Host.empty()) {
    target.Host = Host;
    target.Path = removeDotSegments(Path);
    target.RawQuery = RawQuery;
  } else {
    target.Host = base.Host;
    if (Path.empty()) {
      target.Path = base.Path;
      target.RawQuery = RawQuery.empty() ? base.RawQuery : RawQuery;
    } else {
      if (Path.front() == '/') {
        target.Path = removeDotSegments(Path);
      } else {
        std::string merged;
        size_t slash = base.Path.rfind('/');
        if (slash == std::string::npos) {
          merged = "/" + Path;
        } else {
          merged = base.Path.substr(0, slash + 1) + Path;
        }
        target.Path = removeDotSegments(merged);
      }
      target.RawQuery = RawQuery;
    }
  }
  target.Fragment = Fragment;
  return target;
}

base::Result<URL> ParseURL(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      return {{}, parseError(text, base::New("net/url: invalid control character in URL"))};
    }
  }
  URL u;
  std::string_view rest = text;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    u.Fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  // Scheme: a letter, then letters, digits, "+", "-", "." up to ":".
  for (size_t i = 0; i < rest.size(); ++i) {
    unsigned char c = rest[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if (((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') && i > 0) continue;
    if (c == ':') {
      if (i == 0) return {{}, parseError(text, base::New("missing protocol scheme"))};
      u.Scheme = std::string(rest.substr(0, i));
      std::transform(u.Scheme.begin(), u.Scheme.end(), u.Scheme.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      rest = rest.substr(i + 1);
    }
    break;
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    u.RawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.starts_with("//")) {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      authority = authority.substr(at + 1);  // user information is never sent
    }
    if (auto err = checkHost(authority)) return {{}, parseError(text, err)};
    u.Host = std::string(authority);
  } else if (u.Scheme.empty()) {
    size_t colon = rest.find(':');
    if (colon != std::string_view::npos && colon < rest.find('/')) {
      return {{}, parseError(text, base::New("first path segment in URL cannot contain colon"))};
    }
  }
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    unsigned char c = rest[i];
    if (c == '%') {
      if (i + 2 >= rest.size() || !isHex(rest[i + 1]) || !isHex(rest[i + 2])) {
        std::string_view bad = rest.substr(i, std::min<size_t>(3, rest.size() - i));
        return {{}, parseError(text, base::Errorf("invalid URL escape %q", bad))};
      }
    }
    if (pathByteOK(c)) {
      path.push_back(static_cast<char>(c));
    } else {
      path.push_back('%');
      path.push_back(kUpperHex[c >> 4]);
      path.push_back(kUpperHex[c & 15]);
    }
  }
  u.Path = std::move(path);
  return {std::move(u), nullptr};
}

std::string QueryEscape(std::string_view s) {
  return escape(s, Mode::QueryComponent);
}
std::string PathEscape(std::string_view s) {
  return escape(s, Mode::PathSegment);
}
base::Result<std::string> QueryUnescape(std::string_view s) {
  return unescape(s, true);
}
base::Result<std::string> PathUnescape(std::string_view s) {
  return unescape(s, false);
}

void Values::Add(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::vector<std::string>{}).first;
  it->second.emplace_back(value);
}

void Values::Set(std::string_view key, std::string_view value) {
  Del(key);
  Add(key, value);
}

void Values::Del(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::string Values::Get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() || it->second.empty() ? std::string() : it->second.front();
}

bool Values::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::string Values::Encode() const {
  std::string out;
  for (const auto& [key, values] : values_) {
    std::string k = QueryEscape(key);
    for (const auto& v : values) {
      if (!out.empty()) out.push_back('&');
      out.append(k);
      out.push_back('=');
      out.append(QueryEscape(v));
    }
  }
  return out;
}

Values ParseQuery(std::string_view raw_query) {
  Values values;
  while (!raw_query.empty()) {
    size_t amp = raw_query.find('&');
    std::string_view pair = raw_query.substr(0, amp);
    raw_query = amp == std::string_view::npos ? std::string_view() : raw_query.substr(amp + 1);
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    size_t eq = pair.find('=');
    auto [key, key_err] = QueryUnescape(pair.substr(0, eq));
    if (key_err) continue;
    auto [value, value_err] =
        QueryUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (value_err) continue;
    values.Add(key, value);
  }
  return values;
}

std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    if (!tokenByte(c)) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    upper = c == '-';
  }
  return out;
}

Header::Header(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  for (const auto& [name, value] : pairs) Add(name, value);
}

void Header::Add(std::string_view name, std::string_view value) {
  map_[CanonicalHeaderKey(name)].emplace_back(value);
}

void Header::Set(std::string_view name, std::string_view value) {
  map_[CanonicalHeaderKey(name)] = {std::string(value)};
}

void Header::Del(std::string_view name) {
  map_.erase(CanonicalHeaderKey(name));
}

std::string Header::Get(std::string_view name) const {
  const auto* values = Values(name);
  return values == nullptr || values->empty() ? std::string() : values->front();
}

const std::vector<std::string>* Header::Values(std::string_view name) const {
  auto it = map_.find(CanonicalHeaderKey(name));
  return it == map_.end() ? nullptr : &it->second;
}

bool Header::Has(std::string_view name) const {
  return Values(name) != nullptr;
}

base::Result<Request> NewRequest(const base::Context& ctx, std::string_view method,
                                 std::string_view url, std::string body) {
  Request req;
  req.Ctx = ctx;
  if (!method.empty()) {
    if (!std::all_of(method.begin(), method.end(), [](unsigned char c) { return tokenByte(c); })) {
      return {{}, base::Errorf("net/http: invalid method %q", method)};
    }
    req.Method = std::string(method);
  }
  auto [u, err] = ParseURL(url);
  if (err) return {{}, err};
  req.URL = std::move(u);
  req.Body = std::move(body);
  return {std::move(req), nullptr};
}

}  // namespace tavrix
