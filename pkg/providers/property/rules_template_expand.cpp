// The expansion of the rules template: variable references, include directives, the files it
// reads and the walk over the snippet directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/providers/property/data_korvel_property_rules_template.h"
#include "pkg/providers/property/rules_template_text.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {

using base::tmpl::Value;

// ---------------------------------------------------------------------------------------------
// Scanning.

namespace {

constexpr std::string_view kReferenceStart = "${env.";
// The opening quote is part of the directive, so a replacement takes the whole JSON string and not
// just its content.
constexpr std::string_view kIncludeStart = "\"#include:";

// The end of a reference whose name starts at q: the index of its "}", or npos.
size_t referenceEnd(std::string_view text, size_t q) {
  size_t e = q;
  while (e < text.size() && text[e] != '$' && text[e] != '}') ++e;
  // An empty name is no reference. A "$" also ends the scan, so in "${env.a${env.b}" the outer
  // start is given up and the search goes on to find "${env.b}".
  if (e == q || e >= text.size() || text[e] != '}') return std::string_view::npos;
  return e;
}

}  // namespace

// Gives the leftmost complete reference, quoted or not. `m` is written only on success.
bool findReference(std::string_view text, variablePopulator::match& m) {
  for (size_t p = text.find(kReferenceStart); p != std::string_view::npos;
       p = text.find(kReferenceStart, p + 1)) {
    size_t q = p + kReferenceStart.size();
    size_t e = referenceEnd(text, q);
    if (e == std::string_view::npos) continue;
    // The length covers the braces, the name does not. In "x${env.a}" p is 1, q is 7 and e is 8,
    // giving position 1, length 8 and the name "a".
    m = {p, e + 1 - p, std::string(text.substr(q, e - q))};
    return true;
  }
  return false;
}

bool findWholeReference(std::string_view text, variablePopulator::match& m) {
  for (size_t p = text.find(kReferenceStart); p != std::string_view::npos;
       p = text.find(kReferenceStart, p + 1)) {
    // The check for 0 must come first, as there is no character before the start of the text.
    if (p == 0 || text[p - 1] != '"') continue;
    size_t q = p + kReferenceStart.size();
    size_t e = referenceEnd(text, q);
    if (e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '"') continue;
    // The match takes in both quotes. For a text that is just "${env.a}" in quotes, p is 1 and e
    // is 8, so the position is 0 and the length 10.
    m = {p - 1, e + 3 - p, std::string(text.substr(q, e - q))};
    return true;
  }
  return false;
}

bool findInclude(std::string_view text, variablePopulator::match& m) {
  for (size_t p = text.find(kIncludeStart); p != std::string_view::npos;
       p = text.find(kIncludeStart, p + 1)) {
    size_t q = p + kIncludeStart.size();
    if (q >= text.size() || text[q] == '\n') continue;
    // The first character is already accepted, so a name is never empty. The directive must close
    // on its own line, since a newline stops the scan.
    size_t k = q + 1;
    while (k < text.size() && text[k] != '"' && text[k] != '\n') ++k;
    if (k >= text.size() || text[k] != '"') continue;
    m = {p, k + 1 - p, std::string(text.substr(q, k - q))};
    return true;
  }
  return false;
}

// Replaces every occurrence, counting first so that an oversized result is refused before memory
// is reserved for it. `old` must not be empty, or the search would never advance.
base::Result<std::string> replaceAllLimited(std::string_view text, std::string_view old,
                                            std::string_view repl) {
  size_t count = 0;
  for (size_t p = text.find(old); p != std::string_view::npos; p = text.find(old, p + old.size())) {
    ++count;
  }
  size_t size = text.size() - count * old.size();
  // Dividing the room left avoids a multiplication that could overflow. With a limit of 100, 40
  // bytes kept and a 7-byte replacement, 60 / 7 gives 8: eight occurrences make 96 bytes and pass,
  // nine would make 103. The min keeps the subtraction from wrapping when the kept text is already
  // over the limit.
  if (repl.size() > 0 &&
      count > (kMaxExpandedSize - std::min(size, kMaxExpandedSize)) / repl.size()) {
    return {"", base::Errorf("expanded template exceeds %d bytes", kMaxExpandedSize)};
  }
  std::string out;
  out.reserve(size + count * repl.size());
  size_t from = 0;
  // The search runs over the original text, so a replacement that itself contains `old` is not
  // replaced again here.
  for (size_t p = text.find(old); p != std::string_view::npos; p = text.find(old, from)) {
    out.append(text.substr(from, p - from));
    out.append(repl);
    from = p + old.size();
  }
  out.append(text.substr(from));
  return {std::move(out), nullptr};
}

// ---------------------------------------------------------------------------------------------
// Populators.

std::string formatWholeValue(const Value& v) {
  // The match included the quotes around the reference, so the value's text stands alone and
  // brings any quotes it needs.
  return valueText(v);
}

// The reference sits inside other text, so one quote is dropped from each end of the value: "abc"
// in quotes put into "x-${env.a}" gives "x-abc". The second emptiness check covers a value that
// was a single quote.
std::string formatEmbeddedValue(const Value& v) {
  std::string s = valueText(v);
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

const variablePopulator& wholeValuePopulator() {
  static const variablePopulator p(&findWholeReference, &formatWholeValue);
  return p;
}

const variablePopulator& embeddedValuePopulator() {
  static const variablePopulator p(&findReference, &formatEmbeddedValue);
  return p;
}

bool variablePopulator::hasMatch(std::string_view text) const {
  match m;
  return find_(text, m);
}

// One call handles one variable: the first match picks it, and every identical occurrence is
// replaced at once. Text without a match comes back unchanged; an unknown variable is an error.
base::Result<std::string> variablePopulator::replaceMatchWithVar(const std::string& text,
                                                                 const variableMap& vars) const {
  match m;
  if (!find_(text, m)) return {text, nullptr};
  auto it = vars.find(m.name);
  if (it == vars.end()) return {"", base::Errorf("could not find variable %q", m.name)};
  return replaceAllLimited(text, std::string_view(text).substr(m.pos, m.len), format_(it->second));
}

base::Result<std::string> evaluateVariables(const std::string& text, const variableMap& vars,
                                            const std::string& name) {
  std::string out = text;
  // A value may itself contain references, so the text is searched again after each replacement. A
  // variable that refers to itself would go on forever without the limit on rounds.
  for (int64_t rounds = 0;; ++rounds) {
    const variablePopulator* p = nullptr;
    // Whole references go first because the embedded finder matches them too. With the value 5,
    // {"n": "${env.n}"} must become {"n": 5}; the embedded form would leave the quotes and give
    // "5".
    if (wholeValuePopulator().hasMatch(out)) {
      p = &wholeValuePopulator();
    } else if (embeddedValuePopulator().hasMatch(out)) {
      p = &embeddedValuePopulator();
    } else {
      break;
    }
    base::Result<std::string> r;
    // Tested only while a reference remains, so a text that is finished after exactly the allowed
    // number of rounds still passes.
    if (rounds >= kMaxExpansionRounds) {
      r.err = base::Errorf("variable expansion exceeds %d replacements", kMaxExpansionRounds);
    } else {
      r = p->replaceMatchWithVar(out, vars);
    }
    if (r.err) return {"", base::Errorf("error replacing variable at %q: %w", name, r.err)};
    out = std::move(r.value);
  }
  return {std::move(out), nullptr};
}

base::Result<std::string> stringToTemplate(const std::string& text, const variableMap& vars,
                                           const std::string& name) {
  // Variables are expanded before includes are looked for, so a snippet name may contain a
  // reference and a value may bring in a directive.
  auto [out, err] = evaluateVariables(text, vars, name);
  if (err) return {"", err};
  variablePopulator::match m;
  // Every round removes at least one "#include:" from the text, so the loop ends.
  while (findInclude(out, m)) {
    std::string matched = out.substr(m.pos, m.len);
    // Cuts the 10-byte start and the closing quote. "#include:a.json" with its quotes is 17 bytes,
    // which leaves the 6 of a.json.
    std::string snippet =
        matched.substr(kIncludeStart.size(), matched.size() - kIncludeStart.size() - 1);
    // The dot hands the current template data on to the snippet. The directive's outer quotes are
    // gone, so the snippet's text lands as a JSON value and not inside a string.
    std::string action =
        base::Sprintf("%stemplate \"%s\" .%s", templateLeftDelim, snippet, templateRightDelim);
    auto [replaced, rerr] = replaceAllLimited(out, matched, action);
    if (rerr) return {"", rerr};
    out = std::move(replaced);
  }
  // The result ends in a newline in every case; an empty text becomes a single newline.
  if (out.empty() || out.back() != '\n') out += '\n';
  return {std::move(out), nullptr};
}

base::Result<std::string> convertToTemplate(const std::string& path, const variableMap& vars) {
  auto [content, err] = readFile(path);
  // ErrReadingFile is wrapped, so callers can test for it; the cause is added as text only.
  if (err) return {"", base::Errorf("%w: %s", ErrReadingFile, err)};
  return stringToTemplate(content, vars, path);
}

// ---------------------------------------------------------------------------------------------
// Snippets.

namespace {

std::string slashes(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace

// The callback for each entry of the walk; an error returned from here ends the walk.
base::error collectSnippet(snippetWalk& w, const std::string& path, const fileInfo* info,
                           const base::error& walk_err) {
  if (walk_err) return walk_err;
  // The template itself is recognised by comparing path texts, so template_file has to be spelled
  // the way the walk spells its paths.
  if (!info || info->is_dir || path == w.template_file) return nullptr;
  auto [content, err] = readFile(path);
  if (err) return base::Errorf("%w: %s", ErrReadingFile, err);
  // A file that is not JSON is passed over without an error. The raw content is tested, before any
  // variable is expanded, so a reference must stand inside a string for the file to count.
  if (!base::json::Valid(content)) return nullptr;
  w.log.Debugf("Template snippet found: %s", path);
  std::string name = slashes(path);
  // The added slash makes the prefix end at a directory boundary: with the directory /t/s,
  // /t/s/a/b.json is named a/b.json, while a path under /t/s2 would not be cut.
  std::string prefix = slashes(w.dir) + "/";
  if (name.starts_with(prefix)) name.erase(0, prefix.size());
  w.snippets[name] = path;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Paths and files.

std::string cleanPath(std::string_view path) {
  // The path is cleaned by its text alone, without looking at the file system, so links are not
  // resolved: "a/./b/../c" gives "a/c".
  if (path.empty()) return ".";
  bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." removes the name before it. With none left, a relative path keeps it, as in "../x",
      // and a rooted one drops it, so "/../x" becomes "/x".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out.empty() ? "." : out;
}

std::string dirPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The slash is kept in the part passed on, so that "/a" gives "/" and not ".".
  return cleanPath(path.substr(0, slash + 1));
}

// Looks backwards for the last dot of the last element and keeps the dot: "x.tar.gz" gives ".gz",
// and "a.b/c" gives nothing because the slash is met first.
std::string extPath(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (c == '/') break;
    if (c == '.') return std::string(path.substr(i - 1));
  }
  return "";
}

namespace {

// The system's error text as Go words it ("no such file or directory").
std::string errnoText(int e) {
  char buf[256];
  // This is the GNU form of the call, which returns the text and may leave `buf` unused, so the
  // returned pointer is what counts.
  const char* s = strerror_r(e, buf, sizeof buf);
  std::string out = s ? s : "unknown error";
  // Only a capital not followed by another capital is lowered, so a leading abbreviation stays as
  // it is.
  if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z' &&
      !(out.size() > 1 && out[1] >= 'A' && out[1] <= 'Z')) {
    out[0] = char(out[0] - 'A' + 'a');
  }
  return out;
}

base::error opError(std::string_view op, const std::string& path, int e) {
  return base::New(std::string(op) + " " + path + ": " + errnoText(e));
}

// Closes the descriptor on every way out of readFile, the error returns included.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

base::Result<std::string> readFile(const std::string& path) {
  // c_str() would end at the null byte and a different, shorter path would be opened.
  if (path.find('\0') != std::string::npos) return {"", opError("open", path, EINVAL)};
  // Non-blocking, so that a named pipe among the snippets cannot stall the read.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (f.fd < 0) return {"", opError("open", path, errno)};
  struct stat st {};
  // Asking the open descriptor, and not the path again, makes sure the checks are about the very
  // file that is read.
  if (::fstat(f.fd, &st) != 0) return {"", opError("read", path, errno)};
  if (S_ISDIR(st.st_mode)) return {"", opError("read", path, EISDIR)};
  if (!S_ISREG(st.st_mode)) return {"", base::New("read " + path + ": not a regular file")};
  if (size_t(st.st_size) > kMaxTemplateFileSize) {
    return {"", base::Errorf("read %s: file is larger than %d bytes", path, kMaxTemplateFileSize)};
  }
  std::string out;
  out.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {"", opError("read", path, errno)};
    }
    if (n == 0) break;
    // Checked again while reading, because the file can grow after its size was taken.
    if (out.size() + size_t(n) > kMaxTemplateFileSize) {
      return {"",
              base::Errorf("read %s: file is larger than %d bytes", path, kMaxTemplateFileSize)};
    }
    out.append(buf, size_t(n));
  }
  return {std::move(out), nullptr};
}

// Follows links, so a link whose target is missing gives an error.
base::error statPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) return opError("stat", path, EINVAL);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return opError("stat", path, errno);
  return nullptr;
}

namespace {

std::string joinPath(const std::string& dir, const std::string& name) {
  return cleanPath(dir + "/" + name);
}

// Does not follow links. A link to a directory is therefore not a directory here, and the walk
// cannot run in circles through one.
base::error lstatInfo(const std::string& path, fileInfo& info) {
  if (path.find('\0') != std::string::npos) return opError("lstat", path, EINVAL);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return opError("lstat", path, errno);
  info.is_dir = S_ISDIR(st.st_mode);
  return nullptr;
}

base::Result<std::vector<std::string>> readDirNames(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return {{}, opError("open", path, errno)};
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells them apart, so it is
  // cleared first and saved before closedir can change it.
  errno = 0;
  while (struct dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  int e = errno;
  ::closedir(dir);
  if (e != 0) return {{}, opError("readdirent", path, e)};
  // The system gives names in no fixed order; sorting makes the walk, and so the first error met,
  // repeatable.
  std::sort(names.begin(), names.end());
  return {std::move(names), nullptr};
}

base::error walkEntry(const std::string& path, const fileInfo& info, const walkFunc& fn) {
  if (!info.is_dir) return fn(path, &info, nullptr);
  auto [names, err] = readDirNames(path);
  // `fn` sees the directory once, before its entries, together with any error from listing it. If
  // it accepts that error by returning null, the directory is skipped and the walk continues.
  base::error err1 = fn(path, &info, err);
  if (err || err1) return err1;
  for (const auto& name : names) {
    std::string file = joinPath(path, name);
    fileInfo child;
    if (auto lerr = lstatInfo(file, child)) {
      // An entry can vanish between the listing and this call. `fn` gets no info then and decides
      // whether the walk goes on.
      if (auto ferr = fn(file, nullptr, lerr)) return ferr;
      continue;
    }
    if (auto werr = walkEntry(file, child, fn)) return werr;
  }
  return nullptr;
}

}  // namespace

base::error walkPath(const std::string& root, const walkFunc& fn) {
  fileInfo info;
  // A root that cannot be examined is reported through `fn` as well, and its answer becomes the
  // result of the walk.
  if (auto err = lstatInfo(root, info)) return fn(root, nullptr, err);
  return walkEntry(root, info, fn);
}

base::Result<std::string> reindentJSON(std::string_view text) {
  auto [indented, err] = base::json::Indent(text, "", "  ");
  if (err) return {"", err};
  // Finds where the trailing white space of the input starts, so that it can be put back after the
  // indented text.
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                     text[end - 1] == '\n')) {
    --end;
  }
  indented.append(text.substr(end));
  return {std::move(indented), nullptr};
}

}  // namespace providers::property
