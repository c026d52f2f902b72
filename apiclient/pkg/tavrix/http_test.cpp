#include <gtest/gtest.h>

#include "apiclient/pkg/tavrix/http.h"

namespace tavrix {
namespace {

TEST(URL, ParseKeepsTheWireFormOfThePath) {
  struct Case {
    const char* in;
    const char* scheme;
    const char* host;
    const char* path;
    const char* query;
  } cases[] = {
      {"https://h.example/a/b?x=1&y=2", "https", "h.example", "/a/b", "x=1&y=2"},
      {"HTTPS://H.example:8443/a", "https", "H.example:8443", "/a", ""},
      {"/vobo/v1/groups", "", "", "/vobo/v1/groups", ""},
      {"/a%2Fb/c?q=%20", "", "", "/a%2Fb/c", "q=%20"},
      {"/a b/é", "", "", "/a%20b/%C3%A9", ""},
      {"/p?x#frag", "", "", "/p", "x"},
      {"https://user:pw@h.example/p", "https", "h.example", "/p", ""},
      {"//h.example/p", "", "h.example", "/p", ""},
      {"https://[::1]:443/p", "https", "[::1]:443", "/p", ""},
      {"", "", "", "", ""},
  };
  for (const auto& tc : cases) {
    auto [u, err] = ParseURL(tc.in);
    ASSERT_EQ(err, nullptr) << tc.in << ": " << base::Text(err);
    EXPECT_EQ(u.Scheme, tc.scheme) << tc.in;
    EXPECT_EQ(u.Host, tc.host) << tc.in;
    EXPECT_EQ(u.Path, tc.path) << tc.in;
    EXPECT_EQ(u.RawQuery, tc.query) << tc.in;
  }
}

TEST(URL, ParseErrors) {
  struct Case {
    std::string in;
    const char* want;
  } cases[] = {
      {"/a%zzb", "parse \"/a%zzb\": invalid URL escape \"%zz\""},
      {"/a%4", "parse \"/a%4\": invalid URL escape \"%4\""},
      {"/a\r\nX-Injected: 1",
       "parse \"/a\\r\\nX-Injected: 1\": net/url: invalid control character in URL"},
      {"https://bad host/", "parse \"https://bad host/\": invalid character \" \" in host name"},
      {"https://h:port/", "parse \"https://h:port/\": invalid port \":port\" after host"},
      {":foo", "parse \":foo\": missing protocol scheme"},
      {"1h.example:80/p",
       "parse \"1h.example:80/p\": first path segment in URL cannot contain colon"},
      {std::string("/a\0b", 4), "parse \"/a\\x00b\": net/url: invalid control character in URL"},
  };
  for (const auto& tc : cases) {
    auto [u, err] = ParseURL(tc.in);
    EXPECT_EQ(base::Text(err), tc.want) << tc.in;
  }
}

TEST(URL, ResolveReference) {
  auto [base_url, err] = ParseURL("https://h.example/a/b/c?q=1");
  ASSERT_EQ(err, nullptr);
  struct Case {
    const char* ref;
    const char* want;
  } cases[] = {
      {"/x/y", "https://h.example/x/y"},
      {"d", "https://h.example/a/b/d"},
      {"../d?z=2", "https://h.example/a/d?z=2"},
      {"./", "https://h.example/a/b/"},
      {"?n=1", "https://h.example/a/b/c?n=1"},
      {"//other.example/p", "https://other.example/p"},
      {"http://other.example/../p", "http://other.example/p"},
      {"/a/./b/../../c", "https://h.example/c"},
  };
  for (const auto& tc : cases) {
    auto [ref, rerr] = ParseURL(tc.ref);
    ASSERT_EQ(rerr, nullptr) << tc.ref;
    EXPECT_EQ(ref.ResolveFrom(base_url).String(), tc.want) << tc.ref;
  }
}

TEST(Query, EscapesAsGoDoes) {
  EXPECT_EQ(QueryEscape("a b&c=d/é~-._"), "a+b%26c%3Dd%2F%C3%A9~-._");
  EXPECT_EQ(PathEscape("a b/c?d;e,f:g@h$&+="), "a%20b%2Fc%3Fd%3Be%2Cf:g@h$&+=");
  EXPECT_EQ(PathEscape("../x"), "..%2Fx");
  auto [q, qerr] = QueryUnescape("a+b%2Fc");
  EXPECT_EQ(q, "a b/c");
  EXPECT_EQ(qerr, nullptr);
  auto [p, perr] = PathUnescape("a+b%2Fc");
  EXPECT_EQ(p, "a+b/c");
  EXPECT_EQ(perr, nullptr);
  EXPECT_EQ(base::Text(QueryUnescape("%g1").err), "invalid URL escape \"%g1\"");
}

TEST(Query, ParseAndEncodeSortsKeysAndKeepsValueOrder) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"b=2&a=1&b=1", "a=1&b=2&b=1"},
      {"z=a b&y=%41", "y=A&z=a+b"},
      {"flag&x=", "flag=&x="},
      {"a=1&&b=2", "a=1&b=2"},
      {"bad=%zz&ok=1", "ok=1"},
      {"semi=1;x=2&ok=1", "ok=1"},
      {"=v", "=v"},
      {"k=a%2Bb+c", "k=a%2Bb+c"},
      {"", ""},
  };
  for (const auto& tc : cases) EXPECT_EQ(ParseQuery(tc.in).Encode(), tc.want) << tc.in;

  Values v;
  v.Add("groupId", "grp_1");
  v.Add("contractId", "ctr 1");
  v.Set("groupId", "grp_2");
  EXPECT_EQ(v.Encode(), "contractId=ctr+1&groupId=grp_2");
  EXPECT_EQ(v.Get("groupId"), "grp_2");
  EXPECT_EQ(v.Get("nope"), "");
}

TEST(Header, CanonicalNames) {
  EXPECT_EQ(CanonicalHeaderKey("x-test-one"), "X-Test-One");
  EXPECT_EQ(CanonicalHeaderKey("CONTENT-TYPE"), "Content-Type");
  EXPECT_EQ(CanonicalHeaderKey("user-agent"), "User-Agent");
  EXPECT_EQ(CanonicalHeaderKey("x y"), "x y");  // not a token: left as it is
  Header h;
  h.Add("content-type", "a");
  h.Add("Content-Type", "b");
  EXPECT_EQ(h.Get("CONTENT-TYPE"), "a");
  ASSERT_NE(h.Values("content-type"), nullptr);
  EXPECT_EQ(h.Values("content-type")->size(), 2u);
  h.Set("content-type", "c");
  EXPECT_EQ(*h.Values("Content-Type"), std::vector<std::string>{"c"});
  h.Del("CONTENT-type");
  EXPECT_FALSE(h.Has("Content-Type"));
}

TEST(Request, NewRequestChecksMethodAndURL) {
  auto [ok, err] = NewRequest(base::Background(), "", "/x?b=1", "body");
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(ok.Method, "GET");
  EXPECT_EQ(ok.URL.RequestURI(), "/x?b=1");
  EXPECT_EQ(ok.Body, "body");
  EXPECT_EQ(base::Text(NewRequest(base::Background(), "GE T", "/x").err),
            "net/http: invalid method \"GE T\"");
  EXPECT_EQ(base::Text(NewRequest(base::Background(), "GET", "/%").err),
            "parse \"/%\": invalid URL escape \"%\"");
}

}  // namespace
}  // namespace tavrix
