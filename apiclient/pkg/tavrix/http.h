// The HTTP request as the client library builds it: URL, query values, header map and the
// request record that the signer and the session work on. Go's net/url and net/http forms are
// kept where callers depend on them (canonical header names, form-encoded queries with sorted
// keys, escaped path segments).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/context/context.h"
#include "base/errors/errors.h"

namespace tavrix {

// A parsed absolute or relative URL. `Path` is kept in its escaped (wire) form.
struct URL {
  std::string Scheme;
  std::string Host;  // host[:port]
  std::string Path;
  std::string RawQuery;
  std::string Fragment;

  // Path and query as they go on the request line ("/" when the path is empty).
  std::string RequestURI() const;
  // scheme://host/path?query (no fragment).
  std::string String() const;
  // This URL resolved against `base`, as a browser resolves a link (RFC 3986, section 5).
  URL ResolveFrom(const URL& base) const;
};

// Parses a URL. Control characters, blanks in the host and malformed percent escapes are errors;
// other bytes that may not stand in a path are escaped.
base::Result<URL> ParseURL(std::string_view text);

// Go's url.QueryEscape (blank as "+") and url.PathEscape (one path segment; "/" escaped).
std::string QueryEscape(std::string_view s);
std::string PathEscape(std::string_view s);
// Go's url.QueryUnescape and url.PathUnescape.
base::Result<std::string> QueryUnescape(std::string_view s);
base::Result<std::string> PathUnescape(std::string_view s);

// Query values (Go's url.Values): keys in byte order, values in the order added.
class Values {
 public:
  void Add(std::string_view key, std::string_view value);
  void Set(std::string_view key, std::string_view value);
  void Del(std::string_view key);
  // The first value, or "" when the key is absent.
  std::string Get(std::string_view key) const;
  bool Has(std::string_view key) const;
  bool Empty() const { return values_.empty(); }
  const std::map<std::string, std::vector<std::string>, std::less<>>& All() const {
    return values_;
  }
  // "k=v&k2=v2", keys sorted, keys and values query-escaped.
  std::string Encode() const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

// Go's url.ParseQuery, keeping what parses: pairs with bad escapes or a ";" are dropped.
Values ParseQuery(std::string_view raw_query);

// Go's textproto.CanonicalMIMEHeaderKey: "x-test-one" -> "X-Test-One". Names with bytes that
// may not stand in a header name are returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// A header map keyed by canonical names (Go's http.Header).
class Header {
 public:
  Header() = default;
  Header(std::initializer_list<std::pair<std::string, std::string>> pairs);

  void Add(std::string_view name, std::string_view value);
  void Set(std::string_view name, std::string_view value);
  void Del(std::string_view name);
  // The first value, or "" when absent.
  std::string Get(std::string_view name) const;
  const std::vector<std::string>* Values(std::string_view name) const;
  bool Has(std::string_view name) const;
  bool Empty() const { return map_.empty(); }
  size_t Size() const { return map_.size(); }
  const std::map<std::string, std::vector<std::string>, std::less<>>& All() const { return map_; }

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> map_;
};

// One outgoing request. `Body` is sent as it stands; a caller that sends something other than
// JSON sets the body and its "Content-Type" itself.
struct Request {
  base::Context Ctx;
  std::string Method = "GET";
  tavrix::URL URL;
  tavrix::Header Header;
  std::string Body;
};

// Builds a request (Go's http.NewRequestWithContext): the method must be a token, the URL must
// parse; an empty method means GET.
base::Result<Request> NewRequest(const base::Context& ctx, std::string_view method,
                                 std::string_view url, std::string body = {});

}  // namespace tavrix
