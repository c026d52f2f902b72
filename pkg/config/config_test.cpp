#include "pkg/config/config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace config {
namespace {

// Sets and clears the given variables for one test, restoring them afterwards.
class Env {
 public:
  explicit Env(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& n : names_) {
      const char* v = std::getenv(n.c_str());
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(n.c_str());
    }
  }
  ~Env() {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (saved_[i]) {
        ::setenv(names_[i].c_str(), saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(names_[i].c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> saved_;
};

std::string defaultText(const sdk::schema::Resource& r, const std::string& field) {
  auto [v, err] = r.Schema.at(field).DefaultFunc();
  if (err) return "error: " + err->Text();
  return v.String();
}

TEST(Options, Fields) {
  auto r = Options("appsec");
  std::vector<std::string> fields;
  for (const auto& [name, s] : r->Schema) {
    fields.push_back(name);
    EXPECT_TRUE(s.Optional) << name;
    EXPECT_FALSE(s.Required) << name;
    EXPECT_EQ(s.Type, name == "max_body" ? sdk::schema::TypeInt : sdk::schema::TypeString) << name;
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"access_token", "account_key", "client_secret",
                                              "client_token", "host", "max_body"}));
  EXPECT_TRUE(r->Schema.at("client_secret").Sensitive);
}

TEST(Options, EnvironmentDefaults) {
  std::vector<std::string> names;
  for (std::string suffix :
       {"HOST", "ACCESS_TOKEN", "CLIENT_TOKEN", "CLIENT_SECRET", "MAX_SIZE", "ACCOUNT_KEY"}) {
    names.push_back("KORVEL_" + suffix);
    names.push_back("KORVEL_APPSEC_" + suffix);
  }
  Env env(names);
  auto r = Options("appsec");

  // Nothing set.
  EXPECT_EQ(defaultText(*r, "host"), "error: host not set");
  EXPECT_EQ(defaultText(*r, "access_token"), "error: access_token not set");
  EXPECT_EQ(defaultText(*r, "client_token"), "error: client_token not set");
  EXPECT_EQ(defaultText(*r, "client_secret"), "error: client_secret not set");
  EXPECT_EQ(defaultText(*r, "max_body"), "131072");
  EXPECT_EQ(defaultText(*r, "account_key"), "");

  // The name without the block, then the block's own, which wins.
  env.Set("KORVEL_HOST", "plain.example.net");
  env.Set("KORVEL_MAX_SIZE", "2048");
  env.Set("KORVEL_ACCOUNT_KEY", "acc-1");
  EXPECT_EQ(defaultText(*r, "host"), "plain.example.net");
  EXPECT_EQ(defaultText(*r, "max_body"), "2048");
  EXPECT_EQ(defaultText(*r, "account_key"), "acc-1");
  env.Set("KORVEL_APPSEC_HOST", "appsec.example.net");
  env.Set("KORVEL_APPSEC_MAX_SIZE", "4096");
  env.Set("KORVEL_APPSEC_CLIENT_SECRET", "s3cret");
  EXPECT_EQ(defaultText(*r, "host"), "appsec.example.net");
  EXPECT_EQ(defaultText(*r, "max_body"), "4096");
  EXPECT_EQ(defaultText(*r, "client_secret"), "s3cret");
  // Another block does not see the appsec variables.
  EXPECT_EQ(defaultText(*Options("dns"), "host"), "plain.example.net");
  // An empty variable counts as unset.
  env.Set("KORVEL_APPSEC_HOST", "");
  EXPECT_EQ(defaultText(*r, "host"), "plain.example.net");
  // A max size that is no number.
  env.Set("KORVEL_APPSEC_MAX_SIZE", "big");
  EXPECT_EQ(defaultText(*r, "max_body"), "error: strconv.Atoi: parsing \"big\": invalid syntax");
}

}  // namespace
}  // namespace config
