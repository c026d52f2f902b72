// The writers on resource data of the image data source: key paths, value conversions that
// validation never sees, and the dispatch order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "base/json/json.h"
#include "pkg/providers/imaging/imagewriter.h"
#include "pkg/providers/imaging/videowriter.h"

namespace providers::imaging::imagewriter {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;

Any anyOf(const nlohmann::json& j) {
  if (j.is_string()) return Any(j.get<std::string>());
  if (j.is_number_integer()) return Any(j.get<int64_t>());
  if (j.is_array()) {
    AnyList out;
    for (const auto& e : j) out.push_back(anyOf(e));
    return Any(std::move(out));
  }
  if (j.is_object()) {
    AnyMap out;
    for (const auto& [k, v] : j.items()) out[k] = anyOf(v);
    return Any(std::move(out));
  }
  return Any();
}

// A configuration read by key as the framework reads one: "a.0.b", set unless zero.
class WriterData {
 public:
  explicit WriterData(const std::string& policy)
      : root_(nlohmann::json::parse(R"({"policy":[)" + policy + "]}")) {}
  sdk::schema::GetOkResult GetOk(std::string_view key) const {
    const nlohmann::json* cur = &root_;
    size_t start = 0;
    while (start <= key.size()) {
      size_t dot = key.find('.', start);
      std::string part(key.substr(start, dot == std::string_view::npos ? dot : dot - start));
      if (cur->is_object() && cur->contains(part)) {
        cur = &(*cur)[part];
      } else if (cur->is_array() && !part.empty() &&
                 part.find_first_not_of("0123456789") == std::string::npos &&
                 std::stoul(part) < cur->size()) {
        cur = &(*cur)[std::stoul(part)];
      } else {
        return {};
      }
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    Any v = anyOf(*cur);
    bool zero = v.IsNil() || (v.AsString() && v.AsString()->empty()) ||
                (v.AsList() && v.AsList()->empty()) || (v.AsMap() && v.AsMap()->empty());
    return {v, !zero};
  }

 private:
  nlohmann::json root_;
};

std::string writtenJSON(const std::string& policy) {
  WriterData d(policy);
  auto [p, err] = PolicyImageToTavrix(d, "policy");
  if (err) return "error: " + err->Text();
  auto [json, jerr] = base::json::Marshal(p);
  return jerr ? "error: " + jerr->Text() : json;
}

TEST(PolicyWriters, KeysAndSliceDecoration) {
  EXPECT_EQ(getKey("policy", 0, "transformations"), "policy.0.transformations");
  EXPECT_EQ(decorateKeyForSlice("a.b"), "a.b.0");
  EXPECT_EQ(decorateKeyForSlice("a.3"), "a.3");
  EXPECT_EQ(decorateKeyForSlice("a.b2"), "a.b2");
}

TEST(PolicyWriters, ValuesThatValidationDidNotSee) {
  struct Case {
    std::string policy;
    std::string want;
  };
  const std::vector<Case> cases = {
      // An optional plain integer that does not parse stays absent; an inline one becomes 0.
      {R"({"rollout_duration":"abc","output":[{"quality":"abc","adaptive_quality":"x"}]})",
       R"({"output":{"quality":0}})"},
      {R"({"output":[{"quality":"99999999999999999999"}]})",
       R"({"output":{"quality":9223372036854775807}})"},
      {R"({"transformations":[{"mirror":[{"horizontal":"True","vertical":"yes"}]},)"
       R"({"mirror":[{"horizontal":"1","vertical":"t"}]}]})",
       R"({"transformations":[{"horizontal":true,"transformation":"Mirror","vertical":false},)"
       R"({"horizontal":true,"transformation":"Mirror","vertical":true}]})"},
      {R"({"transformations":[{"blur":[{"sigma":"x"}]}]})",
       R"({"transformations":[{"sigma":0,"transformation":"Blur"}]})"},
      // Literal and variable: both kept, the literal written.
      {R"({"transformations":[{"blur":[{"sigma":"2.5","sigma_var":"s"}]},)"
       R"({"blur":[{"sigma_var":"s"}]}]})",
       R"({"transformations":[{"sigma":2.5,"transformation":"Blur"},)"
       R"({"sigma":{"var":"s"},"transformation":"Blur"}]})"},
      // Empty lists are absent; an empty name stays, an empty postfix does not.
      {R"({"hosts":[],"breakpoints":[{"widths":[]}],"variables":[{"name":"","type":"string",)"
       R"("default_value":"","postfix":""}]})",
       R"({"breakpoints":{},"variables":[{"defaultValue":"","name":"","type":"string"}]})"},
      // Enumerations pass unchecked.
      {R"({"transformations":[{"resize":[{"aspect":"sideways"}]}]})",
       R"({"transformations":[{"aspect":"sideways","transformation":"Resize"}]})"},
  };
  for (const auto& c : cases) {
    std::string got = writtenJSON(c.policy);
    EXPECT_EQ(nlohmann::json::parse(got, nullptr, false), nlohmann::json::parse(c.want))
        << c.policy << "\n"
        << got;
  }
}

TEST(PolicyWriters, TheFirstSetMemberInTableOrderIsRead) {
  struct Case {
    std::string element;
    std::string kind;
  };
  const std::vector<Case> cases = {
      {R"({"crop":[{"width":"1"}],"blur":[{"sigma":"1"}]})", "Blur"},
      {R"({"px_query":[{"query_var":"q"}],"mirror":[{"vertical":"true"}]})", "PxQuery"},
      {R"({"composite":[{"image":[{"url_image":[{"url":"u"}]}]}],"compound":[{}]})", "Composite"},
  };
  for (const auto& c : cases) {
    auto j = nlohmann::json::parse(writtenJSON(R"({"transformations":[)" + c.element + "]}"));
    EXPECT_EQ(j["transformations"][0]["transformation"], c.kind) << c.element;
  }
  // Of two image types the first in order; of two blocks of one kind the first.
  auto j = nlohmann::json::parse(
      writtenJSON(R"({"transformations":[{"append":[{"image":[{"text_image":[{"text":"t"}],)"
                  R"("box_image":[{"color":"c"}]}]}]},{"crop":[{"width":"1"},{"width":"2"}]}]})"));
  EXPECT_EQ(j["transformations"][0]["image"]["type"], "Box");
  EXPECT_EQ(j["transformations"][1]["width"], 1);
}

TEST(PolicyWriters, NotSetPolicyGivesAnEmptyRecordAndVideoNeverFails) {
  WriterData d("{}");
  auto [image, err] = PolicyImageToTavrix(d, "missing");
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(base::json::Marshal(image).value, "{}");
  WriterData v(R"({"output":[{"perceptual_quality_var":"p"}],"rollout_duration":"7200"})");
  EXPECT_EQ(base::json::Marshal(videowriter::PolicyVideoToTavrix(v, "policy")).value,
            R"({"output":{"perceptualQuality":{"var":"p"}},"rolloutDuration":7200})");
}

}  // namespace
}  // namespace providers::imaging::imagewriter
