// What the protection-control families' operation tables share.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {

// A text path value holding "/", "?", "#" and "%", and how it goes out as one segment.
inline constexpr char kOddPolicy[] = "a/b?c#d%e";
inline constexpr char kOddPolicyPath[] = "a%2Fb%3Fc%23d%25e";

inline constexpr char kBlankConfigVersion[] =
    "struct validation: ConfigID: cannot be blank; Version: cannot be blank.";
inline constexpr char kBlankConfigVersionByLine[] =
    "struct validation: ConfigID: cannot be blank\nVersion: cannot be blank";
inline constexpr char kBlankPolicy[] =
    "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be "
    "blank.";

// A caller's document with an integer past 2^53, which must reach the wire as written.
inline constexpr char kDocument[] = R"({"name":"doc","id":9007199254740993,"values":[1.50,"x"]})";

// The record as JSON, compact.
template <class T>
std::string encode(const T& v) {
  auto [text, err] = base::json::Marshal(v);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

// Do with a check of the decoded answer.
template <class Req, class Resp, class F>
Call DoCheck(base::Result<Resp> (APPSEC::*op)(const base::Context&, const Req&), Req req, F check) {
  return Do(op, std::move(req), std::function<void(const Resp&)>(std::move(check)));
}

}  // namespace appsec::testing
