#include "apiclient/pkg/session/dump.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace session {
namespace {

constexpr size_t kMaxDumpedBody = 64 * 1024;

// Parts of header names and JSON member names that mark a credential.
constexpr std::array<std::string_view, 11> kSecretWords = {
    "secret",     "password", "passwd",  "token",   "privatekey", "private_key",
    "credential", "apikey",   "api_key", "api-key", "cookie"};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool secretName(std::string_view name) {
  std::string l = lower(name);
  return std::any_of(kSecretWords.begin(), kSecretWords.end(),
                     [&](std::string_view w) { return l.find(w) != std::string::npos; });
}

// "TX1-HMAC-SHA256 client_token=..;access_token=..;timestamp=..;nonce=..;signature=..".
std::string maskAuthorization(std::string_view value) {
  size_t sp = value.find(' ');
  if (sp == std::string_view::npos || value.substr(0, sp) != "TX1-HMAC-SHA256") {
    return base::log::Mask(value);
  }
  std::string out(value.substr(0, sp + 1));
  std::string_view rest = value.substr(sp + 1);
  bool first = true;
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view part = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    if (!first) out.push_back(';');
    first = false;
    size_t eq = part.find('=');
    std::string_view key = part.substr(0, eq);
    if (eq != std::string_view::npos && (key == "timestamp" || key == "nonce")) {
      out.append(part);
    } else if (eq != std::string_view::npos) {
      out.append(key);
      out.push_back('=');
      out.append(base::log::Mask(part.substr(eq + 1)));
    } else {
      out.append(base::log::Mask(part));
    }
  }
  return out;
}

// Names that clients registered, lower-cased.
struct maskedMembers {
  std::shared_mutex mu;
  std::vector<std::string> names;
};

maskedMembers& registered() {
  static maskedMembers* m = new maskedMembers();  // never destroyed: dumps may run at exit
  return *m;
}

bool maskedMember(std::string_view name, const std::vector<std::string>& extra) {
  if (secretName(name)) return true;
  std::string l = lower(name);
  return std::find(extra.begin(), extra.end(), l) != extra.end();
}

// The index just past the JSON text that starts with the quote at in[i].
size_t stringEnd(std::string_view in, size_t i) {
  for (size_t j = i + 1; j < in.size(); ++j) {
    if (in[j] == '\\') {
      ++j;
    } else if (in[j] == '"') {
      return j + 1;
    }
  }
  return in.size();
}

// The masked form of one JSON text or literal (a number or boolean becomes a masked text).
std::string maskedScalar(std::string_view token) {
  std::string value;
  if (token.starts_with('"')) {
    (void)base::json::Unmarshal(token, value);  // valid JSON: a text always decodes
  } else {
    value = token;
  }
  auto [masked, err] = base::json::Marshal(base::log::Mask(value));
  return err ? std::string("\"****\"") : masked;
}

// Valid JSON, compacted, with every value under a secret member masked: texts, numbers and
// booleans, at any depth inside a list or object the member holds (names and null stay, they
// carry nothing). Everything else is copied as it stands: numbers keep their digits and members
// their order.
std::string maskJSON(std::string_view in, const std::vector<std::string>& extra) {
  std::string out;
  out.reserve(in.size());
  std::vector<bool> inObject;  // per open bracket: an object (else an array)
  bool atKey = false;          // the next text is a member name
  bool maskValue = false;      // the value after this member name is masked
  size_t maskedDepth = 0;      // while masking a container: the depth it opened at, plus one
  auto masking = [&] { return maskValue || maskedDepth != 0; };
  for (size_t i = 0; i < in.size();) {
    char c = in[i];
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        ++i;
        continue;
      case '{':
      case '[':
        if (maskValue && maskedDepth == 0) maskedDepth = inObject.size() + 1;
        inObject.push_back(c == '{');
        atKey = c == '{';
        maskValue = false;
        break;
      case '}':
      case ']':
        if (!inObject.empty()) inObject.pop_back();
        if (maskedDepth != 0 && inObject.size() < maskedDepth) maskedDepth = 0;
        atKey = false;
        break;
      case ',':
        atKey = !inObject.empty() && inObject.back();
        break;
      case ':':
        break;
      case '"': {
        size_t end = stringEnd(in, i);
        std::string_view token = in.substr(i, end - i);
        i = end;
        if (atKey) {
          std::string name;
          maskValue = !base::json::Unmarshal(token, name) && maskedMember(name, extra);
          atKey = false;
          out.append(token);
        } else {
          out.append(masking() ? maskedScalar(token) : std::string(token));
          maskValue = false;
        }
        continue;
      }
      default: {
        // A number, true, false or null: up to the next separator.
        size_t end = in.find_first_of(",}] \t\n\r", i);
        if (end == std::string_view::npos) end = in.size();
        std::string_view token = in.substr(i, end - i);
        out.append(masking() && token != "null" ? maskedScalar(token) : std::string(token));
        i = end;
        maskValue = false;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

bool printable(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
  });
}

void appendHeaders(std::string& out, const tavrix::Header& header) {
  for (const auto& [name, values] : header.All()) {
    for (const auto& v : values) {
      out.append(name);
      out.append(": ");
      out.append(MaskHeaderValue(name, v));
      out.push_back('\n');
    }
  }
}

}  // namespace

void MaskJSONMembers(std::initializer_list<std::string_view> names) {
  maskedMembers& m = registered();
  std::unique_lock lock(m.mu);
  for (std::string_view name : names) {
    std::string l = lower(name);
    if (std::find(m.names.begin(), m.names.end(), l) == m.names.end()) m.names.push_back(l);
  }
}

std::string MaskHeaderValue(std::string_view name, std::string_view value) {
  std::string l = lower(name);
  if (l == "authorization" || l == "proxy-authorization") return maskAuthorization(value);
  if (secretName(name)) return base::log::Mask(value);
  return std::string(value);
}

std::string MaskBody(std::string_view content_type, std::string_view body) {
  if (body.empty()) return {};
  std::string_view first = body.substr(0, 1);
  if ((lower(content_type).find("json") != std::string::npos || first == "{" || first == "[") &&
      base::json::Valid(body)) {
    std::string text;
    {
      maskedMembers& m = registered();
      std::shared_lock lock(m.mu);
      text = maskJSON(body, m.names);
    }
    if (text.size() > kMaxDumpedBody) {
      return text.substr(0, kMaxDumpedBody) +
             base::Sprintf("[... %d more bytes]", text.size() - kMaxDumpedBody);
    }
    return text;
  }
  if (!printable(body)) return base::Sprintf("[binary body: %d bytes]", body.size());
  if (body.size() > kMaxDumpedBody) {
    return std::string(body.substr(0, kMaxDumpedBody)) +
           base::Sprintf("[... %d more bytes]", body.size() - kMaxDumpedBody);
  }
  return std::string(body);
}

std::string DumpRequest(const Request& r) {
  std::string out = r.Method + " " + r.URL.RequestURI() + " HTTP/1.1\n";
  out.append("Host: " + r.URL.Host + "\n");
  appendHeaders(out, r.Header);
  if (!r.Body.empty()) out.append(base::Sprintf("Content-Length: %d\n", r.Body.size()));
  out.push_back('\n');
  out.append(MaskBody(r.Header.Get("Content-Type"), r.Body));
  return out;
}

std::string DumpResponse(const Response& resp) {
  std::string out =
      (resp.Proto.empty() ? std::string("HTTP/1.1") : resp.Proto) + " " + resp.Status + "\n";
  appendHeaders(out, resp.Header);
  out.push_back('\n');
  out.append(MaskBody(resp.Header.Get("Content-Type"), resp.Body));
  return out;
}

}  // namespace session
