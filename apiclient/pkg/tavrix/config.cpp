#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>

#include "apiclient/pkg/tavrix/ini.h"
#include "apiclient/pkg/tavrix/tavrix.h"
#include "base/fmt/fmt.h"

namespace tavrix {

const base::error ErrEnvOptionMissing = base::New("required option is missing from env");
const base::error ErrFileOptionMissing = base::New("required option is missing from tavrixrc");
const base::error ErrConfigFileLoad = base::New("loading config file");
const base::error ErrSectionMissing = base::New("provided config section does not exist");
const base::error ErrHostTrailingSlash = base::New("host must not contain '/' at the end");

namespace {

// A credentials file is a few lines; anything this big is not one.
constexpr size_t kMaxFileSize = 16 << 20;

std::string upperText(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::string getEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v == nullptr ? std::string() : std::string(v);
}

// A positive decimal count; an empty text is "unset" (0).
base::Result<int> parseMaxBody(std::string_view text) {
  if (text.empty()) return {0, nullptr};
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < 0) {
    return {0, base::Errorf("invalid max body size %q", text)};
  }
  return {value, nullptr};
}

std::vector<std::string> splitHeaders(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = ini::Trim(text.substr(0, comma));
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
  }
  return out;
}

std::string homeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  struct passwd pw;
  struct passwd* result = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof(buf), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr) {
    return result->pw_dir;
  }
  return {};
}

base::Result<std::string> expandHome(std::string_view path) {
  if (path.empty() || path.front() != '~') return {std::string(path), nullptr};
  if (path.size() > 1 && path[1] != '/') {
    return {{}, base::New("cannot expand the home directory of another user")};
  }
  std::string home = homeDir();
  if (home.empty()) return {{}, base::New("cannot find the home directory")};
  return {home + std::string(path.substr(1)), nullptr};
}

// The whole file, with errors in the form "open <path>: <reason>".
base::Result<std::string> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {{}, base::Errorf("open %s: %s", path, std::strerror(errno))};
  std::string content;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int code = errno;
      ::close(fd);
      return {{}, base::Errorf("read %s: %s", path, std::strerror(code))};
    }
    if (n == 0) break;
    content.append(buf, static_cast<size_t>(n));
    if (content.size() > kMaxFileSize) {
      ::close(fd);
      return {{}, base::Errorf("read %s: file too large", path)};
    }
  }
  ::close(fd);
  return {std::move(content), nullptr};
}

}  // namespace

std::string EnvName(std::string_view section, std::string_view key) {
  std::string prefix = "KORVEL";
  if (!section.empty() && section != DefaultSection) prefix = "KORVEL_" + upperText(section);
  return base::Sprintf("%s_%s", prefix, key);
}

base::error Config::FromEnv(std::string_view section) {
  struct Required {
    const char* key;
    std::string* field;
  };
  const Required required[] = {{"HOST", &Host},
                               {"CLIENT_TOKEN", &ClientToken},
                               {"CLIENT_SECRET", &ClientSecret},
                               {"ACCESS_TOKEN", &AccessToken}};
  std::string values[4];
  for (size_t i = 0; i < 4; ++i) {
    std::string name = EnvName(section, required[i].key);
    values[i] = getEnv(name);
    if (values[i].empty()) return base::Errorf("%w: %s", ErrEnvOptionMissing, name);
  }
  std::string max_body_name = EnvName(section, "MAX_BODY");
  auto [max_body, err] = parseMaxBody(getEnv(max_body_name));
  if (err) return base::Errorf("%s: %w", max_body_name, err);
  for (size_t i = 0; i < 4; ++i) *required[i].field = std::move(values[i]);
  MaxBody = max_body > 0 ? max_body : DefaultMaxBody;
  AccountKey = getEnv(EnvName(section, "ACCOUNT_KEY"));
  return nullptr;
}

base::error Config::FromFile(std::string_view path, std::string_view section) {
  auto [expanded, expand_err] = expandHome(path);
  if (expand_err) return base::Errorf("%w: %s", ErrConfigFileLoad, base::Text(expand_err));
  auto [content, read_err] = readFile(expanded);
  if (read_err) return base::Errorf("%w: %s", ErrConfigFileLoad, base::Text(read_err));
  auto [file, parse_err] = ini::Parse(content);
  if (parse_err) return base::Errorf("%w: %s", ErrConfigFileLoad, base::Text(parse_err));

  if (section.empty()) section = DefaultSection;
  auto it = file.find(section);
  if (it == file.end()) return base::Errorf("%w: %s", ErrSectionMissing, section);
  const ini::Section& keys = it->second;
  auto value = [&](std::string_view key) {
    auto k = keys.find(key);
    return k == keys.end() ? std::string() : k->second;
  };

  struct Required {
    const char* key;
    std::string* field;
  };
  const Required required[] = {{"host", &Host},
                               {"client_token", &ClientToken},
                               {"client_secret", &ClientSecret},
                               {"access_token", &AccessToken}};
  std::string values[4];
  for (size_t i = 0; i < 4; ++i) {
    values[i] = value(required[i].key);
    if (values[i].empty()) return base::Errorf("%w: %s", ErrFileOptionMissing, required[i].key);
  }
  auto [max_body, max_err] = parseMaxBody(value("max_body"));
  if (max_err) return base::Errorf("%w: max_body: %s", ErrConfigFileLoad, base::Text(max_err));
  for (size_t i = 0; i < 4; ++i) *required[i].field = std::move(values[i]);
  MaxBody = max_body > 0 ? max_body : DefaultMaxBody;
  AccountKey = value("account_key");
  HeaderToSign = splitHeaders(value("headers_to_sign"));
  return nullptr;
}

base::error Config::Validate() const {
  if (!Host.empty() && Host.back() == '/') return ErrHostTrailingSlash;
  return nullptr;
}

Option WithSection(std::string section) {
  return [section = std::move(section)](Config& c) { c.section = section; };
}

Option WithFile(std::string file) {
  return [file = std::move(file)](Config& c) { c.file = file; };
}

Option WithEnv(bool env) {
  return [env](Config& c) { c.env = env; };
}

base::Result<std::shared_ptr<Config>> New(std::initializer_list<Option> options) {
  auto config = std::make_shared<Config>();
  for (const auto& option : options) {
    if (option) option(*config);
  }
  if (config->env) {
    base::error err = config->FromEnv(config->section);
    if (!err) return {config, nullptr};
    if (!base::Is(err, ErrEnvOptionMissing)) return {nullptr, err};
  }
  if (auto err = config->FromFile(config->file, config->section)) return {nullptr, err};
  return {config, nullptr};
}

}  // namespace tavrix
