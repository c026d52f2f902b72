#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "apiclient/pkg/tavrix/tavrix.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "SOYh9e1l5Pp3DmXlFWGD6nW9jIfZ9TUnBKXLvtqw1bw=";

// Sets or clears environment variables for one test and restores them afterwards.
class EnvGuard {
 public:
  ~EnvGuard() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        setenv(name.c_str(), old->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavrix_config_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* section : {"", "DEV_"}) {
      for (const char* key :
           {"HOST", "CLIENT_TOKEN", "CLIENT_SECRET", "ACCESS_TOKEN", "MAX_BODY", "ACCOUNT_KEY"}) {
        env_.Set(std::string("KORVEL_") + section + key, nullptr);
      }
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& content) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << content;
    return path;
  }

  std::string dir_;
  EnvGuard env_;
};

const char* kGoodFile = R"(; credentials
# another comment style
[default]
host = akab-default.example.invalid
client_token = ctok-default
client_secret = "SOYh9e1l5Pp3DmXlFWGD6nW9jIfZ9TUnBKXLvtqw1bw="
access_token=atok-default
max_body = 2048
headers_to_sign = X-One, X-Two ,,X-Three

[dev]
  host   =   akab-dev.example.invalid
client_token = ctok-dev
client_secret = secret-dev-0123456789
access_token = atok-dev
account_key = ACC-1
)";

TEST_F(ConfigTest, FromFileReadsSectionsWithCommentsBlanksAndQuotes) {
  std::string path = write("rc", kGoodFile);
  Config c;
  ASSERT_EQ(c.FromFile(path, "default"), nullptr);
  EXPECT_EQ(c.Host, "akab-default.example.invalid");
  EXPECT_EQ(c.ClientToken, "ctok-default");
  EXPECT_EQ(c.ClientSecret, kSecret);
  EXPECT_EQ(c.AccessToken, "atok-default");
  EXPECT_EQ(c.MaxBody, 2048);
  EXPECT_EQ(c.HeaderToSign, (std::vector<std::string>{"X-One", "X-Two", "X-Three"}));
  EXPECT_EQ(c.AccountKey, "");

  Config dev;
  ASSERT_EQ(dev.FromFile(path, "dev"), nullptr);
  EXPECT_EQ(dev.Host, "akab-dev.example.invalid");
  EXPECT_EQ(dev.AccountKey, "ACC-1");
  EXPECT_EQ(dev.MaxBody, DefaultMaxBody);
  EXPECT_TRUE(dev.HeaderToSign.empty());

  // No section means "default".
  Config plain;
  ASSERT_EQ(plain.FromFile(path, ""), nullptr);
  EXPECT_EQ(plain.Host, "akab-default.example.invalid");
}

TEST_F(ConfigTest, FromFileExpandsTheHomeDirectory) {
  write(".tavrixrc", kGoodFile);
  env_.Set("HOME", dir_.c_str());
  Config c;
  ASSERT_EQ(c.FromFile("~/.tavrixrc", "dev"), nullptr);
  EXPECT_EQ(c.Host, "akab-dev.example.invalid");
  auto [cfg, err] = New({WithSection("dev")});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(cfg->ClientToken, "ctok-dev");
}

TEST_F(ConfigTest, BadFilesGiveTheFixedErrors) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: the file is not written
    std::string section;
    base::error want;
    std::string want_text;
  } cases[] = {
      {"missing file", std::nullopt, "default", ErrConfigFileLoad,
       "loading config file: open DIR/missing file: No such file or directory"},
      {"missing section", kGoodFile, "prod", ErrSectionMissing,
       "provided config section does not exist: prod"},
      {"missing host", "[default]\nclient_token=a\nclient_secret=b\naccess_token=c\n", "default",
       ErrFileOptionMissing, "required option is missing from tavrixrc: host"},
      {"missing secret", "[default]\nhost=h\nclient_token=a\naccess_token=c\nclient_secret =\n",
       "default", ErrFileOptionMissing, "required option is missing from tavrixrc: client_secret"},
      {"missing access token", "[default]\nhost=h\nclient_token=a\nclient_secret=b\n", "default",
       ErrFileOptionMissing, "required option is missing from tavrixrc: access_token"},
      {"garbage line", "[default]\nhost=h\n = SOYh9e1l5Pp3DmXlFWGD6nW9jIfZ9TUnBKXLvtqw1bw=\n",
       "default", ErrConfigFileLoad, "loading config file: line 3: empty key name"},
      {"line without delimiter",
       "[default]\nhost=h\nclient_secret SOYh9e1l5Pp3DmXlFWGD6nW9jIfZ9TUnBKXLvtqw1bw\n", "default",
       ErrConfigFileLoad, "loading config file: line 3: key-value delimiter not found"},
      {"unclosed header", "[default\nhost=h\n", "default", ErrConfigFileLoad,
       "loading config file: line 1: unclosed section header"},
      {"bad max body",
       "[default]\nhost=h\nclient_token=a\nclient_secret=b\naccess_token=c\nmax_body=1k\n",
       "default", ErrConfigFileLoad, "loading config file: max_body: invalid max body size \"1k\""},
      {"binary garbage", std::string("\x01\x02\xff\xfe\n\0\0zz", 9), "default", ErrConfigFileLoad,
       "loading config file: line 1: key-value delimiter not found"},
      {"empty file", "", "default", ErrSectionMissing,
       "provided config section does not exist: default"},
  };
  for (const auto& tc : cases) {
    std::string path = dir_ + "/" + tc.name;
    if (tc.content) write(tc.name, *tc.content);
    Config c;
    base::error err = c.FromFile(path, tc.section);
    ASSERT_NE(err, nullptr) << tc.name;
    EXPECT_TRUE(base::Is(err, tc.want)) << tc.name << ": " << base::Text(err);
    std::string want = tc.want_text;
    if (size_t p = want.find("DIR"); p != std::string::npos) want.replace(p, 3, dir_);
    EXPECT_EQ(base::Text(err), want) << tc.name;
    EXPECT_EQ(base::Text(err).find("SOYh9e1l"), std::string::npos) << tc.name;
    // A failed load leaves the record as it was.
    EXPECT_EQ(c.Host, "") << tc.name;
  }
}

TEST_F(ConfigTest, DirectoryAndUserHomeAreLoadErrors) {
  Config c;
  base::error err = c.FromFile(dir_, "default");
  EXPECT_TRUE(base::Is(err, ErrConfigFileLoad)) << base::Text(err);
  EXPECT_EQ(base::Text(err), "loading config file: read " + dir_ + ": Is a directory");
  err = c.FromFile("~someone/.tavrixrc", "default");
  EXPECT_TRUE(base::Is(err, ErrConfigFileLoad)) << base::Text(err);
}

TEST_F(ConfigTest, FromEnvUsesThePrefixOfTheSection) {
  env_.Set("KORVEL_HOST", "h-default");
  env_.Set("KORVEL_CLIENT_TOKEN", "ct-default");
  env_.Set("KORVEL_CLIENT_SECRET", kSecret);
  env_.Set("KORVEL_ACCESS_TOKEN", "at-default");
  env_.Set("KORVEL_DEV_HOST", "h-dev");
  env_.Set("KORVEL_DEV_CLIENT_TOKEN", "ct-dev");
  env_.Set("KORVEL_DEV_CLIENT_SECRET", "s-dev");
  env_.Set("KORVEL_DEV_ACCESS_TOKEN", "at-dev");
  env_.Set("KORVEL_DEV_MAX_BODY", "4096");
  env_.Set("KORVEL_DEV_ACCOUNT_KEY", "ACC-9");

  for (const char* section : {"default", ""}) {
    Config c;
    ASSERT_EQ(c.FromEnv(section), nullptr) << section;
    EXPECT_EQ(c.Host, "h-default");
    EXPECT_EQ(c.ClientSecret, kSecret);
    EXPECT_EQ(c.MaxBody, DefaultMaxBody);
  }
  Config dev;
  ASSERT_EQ(dev.FromEnv("dev"), nullptr);
  EXPECT_EQ(dev.Host, "h-dev");
  EXPECT_EQ(dev.ClientToken, "ct-dev");
  EXPECT_EQ(dev.ClientSecret, "s-dev");
  EXPECT_EQ(dev.AccessToken, "at-dev");
  EXPECT_EQ(dev.MaxBody, 4096);
  EXPECT_EQ(dev.AccountKey, "ACC-9");
  EXPECT_EQ(EnvName("dev", "HOST"), "KORVEL_DEV_HOST");
  EXPECT_EQ(EnvName("default", "HOST"), "KORVEL_HOST");
}

TEST_F(ConfigTest, FromEnvNamesTheFirstMissingVariable) {
  struct Case {
    std::vector<const char*> set;
    const char* want;
  } cases[] = {
      {{}, "required option is missing from env: KORVEL_DEV_HOST"},
      {{"HOST"}, "required option is missing from env: KORVEL_DEV_CLIENT_TOKEN"},
      {{"HOST", "CLIENT_TOKEN"}, "required option is missing from env: KORVEL_DEV_CLIENT_SECRET"},
      {{"HOST", "CLIENT_TOKEN", "CLIENT_SECRET"},
       "required option is missing from env: KORVEL_DEV_ACCESS_TOKEN"},
  };
  for (const auto& tc : cases) {
    for (const char* key : {"HOST", "CLIENT_TOKEN", "CLIENT_SECRET", "ACCESS_TOKEN"}) {
      env_.Set(std::string("KORVEL_DEV_") + key, nullptr);
    }
    for (const char* key : tc.set) env_.Set(std::string("KORVEL_DEV_") + key, kSecret);
    Config c;
    base::error err = c.FromEnv("dev");
    EXPECT_TRUE(base::Is(err, ErrEnvOptionMissing)) << tc.want;
    EXPECT_EQ(base::Text(err), tc.want);
    EXPECT_EQ(c.Host, "") << tc.want;
  }
  // An empty variable counts as missing.
  env_.Set("KORVEL_DEV_ACCESS_TOKEN", "");
  Config c;
  EXPECT_EQ(base::Text(c.FromEnv("dev")),
            "required option is missing from env: KORVEL_DEV_ACCESS_TOKEN");
}

TEST_F(ConfigTest, NewPrefersACompleteEnvironmentAndFallsBackToTheFile) {
  std::string path = write("rc", kGoodFile);
  // Incomplete environment: the file is used.
  env_.Set("KORVEL_DEV_HOST", "h-env");
  auto [from_file, err1] = New({WithEnv(true), WithFile(path), WithSection("dev")});
  ASSERT_EQ(err1, nullptr) << base::Text(err1);
  EXPECT_EQ(from_file->Host, "akab-dev.example.invalid");

  // Complete environment: the environment wins.
  env_.Set("KORVEL_DEV_CLIENT_TOKEN", "ct-env");
  env_.Set("KORVEL_DEV_CLIENT_SECRET", "s-env");
  env_.Set("KORVEL_DEV_ACCESS_TOKEN", "at-env");
  auto [from_env, err2] = New({WithEnv(true), WithFile(path), WithSection("dev")});
  ASSERT_EQ(err2, nullptr);
  EXPECT_EQ(from_env->Host, "h-env");

  // Without the switch the environment is not looked at.
  auto [no_env, err3] = New({WithFile(path), WithSection("dev")});
  ASSERT_EQ(err3, nullptr);
  EXPECT_EQ(no_env->Host, "akab-dev.example.invalid");

  // An invalid optional variable is reported rather than skipped.
  env_.Set("KORVEL_DEV_MAX_BODY", "lots");
  auto [bad, err4] = New({WithEnv(true), WithFile(path), WithSection("dev")});
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(base::Text(err4), "KORVEL_DEV_MAX_BODY: invalid max body size \"lots\"");

  // Neither source: the file's error.
  auto [none, err5] = New({WithFile(dir_ + "/nope"), WithSection("dev")});
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(base::Is(err5, ErrConfigFileLoad));
}

TEST_F(ConfigTest, ValidateRejectsATrailingSlash) {
  Config c;
  c.Host = "akab.example.invalid/";
  EXPECT_EQ(c.Validate(), ErrHostTrailingSlash);
  EXPECT_EQ(base::Text(c.Validate()), "host must not contain '/' at the end");
  c.Host = "akab.example.invalid";
  EXPECT_EQ(c.Validate(), nullptr);
}

}  // namespace
}  // namespace tavrix
