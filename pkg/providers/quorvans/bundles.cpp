/*
 * Supplies the bytes of a code bundle, from a local file or by downloading the default example,
 * and prepares version, warning and issue data for callers. A download is accepted only after the
 * bundle hasher has walked it as an archive. One of the two loaders also stores the downloaded
 * example on disk, through a writer that fills a temporary file and renames it over the target.
 */
#include "pkg/providers/quorvans/bundles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apiclient/pkg/tavrix/http.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/time/time.h"
#include "pkg/providers/quorvans/bundle/bundle.h"

namespace providers::quorvans {
namespace {

// Takes the error number as a value, because cleanup done before the message is built may change
// errno.
base::error osError(std::string_view op, const std::string& path, int code) {
  return base::Errorf("%s %s: %s", op, path, std::strerror(code));
}

base::Result<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, osError("open", path, errno)};
  std::ostringstream s;
  // An empty file makes this insertion fail, but that marks only s; the result is an empty string
  // without an error.
  s << in.rdbuf();
  if (in.bad()) return {{}, osError("read", path, errno)};
  return {std::move(s).str(), nullptr};
}

// The example bundle's bytes. Only a 200 answer that holds a readable gzip tar archive counts:
// an error page is never hashed or uploaded as code.
base::Result<std::string> download(const base::Context& ctx, session::Session& sess,
                                   std::string_view url) {
  auto [req, rerr] = tavrix::NewRequest(ctx, "GET", url);
  if (rerr) return {{}, rerr};
  auto [resp, err] = sess.Client().Do(req);
  if (err) return {{}, err};
  if (resp->StatusCode != 200) {
    return {{}, base::Errorf("unexpected status %q", resp->Status)};
  }
  // The walk through the archive is the test here; the digest itself is discarded.
  if (auto [_, herr] = bundle::getSHAFromBundle(resp->Body); herr) {
    return {{}, base::Errorf("not a gzip-compressed tar archive: %s", herr)};
  }
  return {std::move(resp->Body), nullptr};
}

}  // namespace

// Starts from a default Time and moves on only to strictly later ones, so the first of equal times
// wins. An empty list gives an empty label without an error, while a single unreadable time fails
// the whole call.
base::Result<std::string> getLatestQuorvanIDBundleVersion(
    const qv::ListQuorvanVersionsResponse& r) {
  std::string label;
  base::time::Time latest{};
  for (const auto& v : r.QuorvanVersions) {
    auto [t, err] = base::time::Parse(base::time::RFC3339, v.CreatedTime);
    if (err) return {{}, err};
    if (t.After(latest)) {
      latest = t;
      label = v.Version;
    }
  }
  return {std::move(label), nullptr};
}

base::Result<std::vector<std::string>> convertWarningsToListOfStrings(
    const qv::ValidateBundleResponse& r) {
  std::vector<std::string> out;
  out.reserve(r.Warnings.size());
  for (const auto& w : r.Warnings) {
    // Each warning becomes a JSON text of its own, in the order received.
    auto [text, err] = base::json::Marshal(w);
    if (err) return {{}, err};
    out.push_back(std::move(text));
  }
  return {std::move(out), nullptr};
}

// Two issues come out as "[{type message} {type message}]", an empty list as "[]".
std::string issuesText(const std::vector<qv::ValidationIssue>& issues) {
  std::string out = "[";
  for (size_t i = 0; i < issues.size(); ++i) {
    if (i > 0) out += " ";
    out += "{" + issues[i].Type + " " + issues[i].Message + "}";
  }
  return out + "]";
}

base::Result<std::string> convertLocalBundleFileIntoBytes(const base::Context& ctx,
                                                          session::Session& sess,
                                                          std::string_view localBundle) {
  std::string path(localBundle);
  // The default URL is compared as a whole string; other values are taken as file paths, even if
  // they look like URLs.
  if (localBundle == kDefaultBundleURL) {
    path = std::string(kDefaultBundlePath);
    auto [bytes, err] = download(ctx, sess, kDefaultBundleURL);
    // Failing to store the copy fails the call, even though the bytes were downloaded.
    if (!err) err = writeFileWhole(path, bytes);
    if (err) {
      return {{}, base::Errorf("cannot download '%s' from %s: %s", path, kDefaultBundleURL, err)};
    }
    return {std::move(bytes), nullptr};
  }
  return readWholeFile(path);
}

base::Result<std::string> openBundleFile(const base::Context& ctx, session::Session& sess,
                                         std::string_view localBundle) {
  if (localBundle == kDefaultBundleURL) {
    // Unlike convertLocalBundleFileIntoBytes, this leaves no copy on disk.
    auto [bytes, err] = download(ctx, sess, kDefaultBundleURL);
    if (err) return {{}, base::Errorf("cannot dowload default bundle: %s", err)};
    return {std::move(bytes), nullptr};
  }
  std::string path(localBundle);
  auto [bytes, err] = readWholeFile(path);
  if (err) return {{}, base::Errorf("cannot open bundle file (%s): %s", path, err)};
  return {std::move(bytes), nullptr};
}

base::error writeFileWhole(const std::string& path, std::string_view data) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  // A bare file name has no parent path, so the current directory is used.
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return base::Errorf("mkdir %s: %s", dir.string(), ec.message());
  // A hidden name beside the target, so that the rename stays on one file system.
  std::string hidden = target.filename().string();
  // For out/b.tgz the template becomes out/.b.tgz.XXXXXX.
  hidden.insert(hidden.begin(), '.');
  hidden.append(".XXXXXX");
  std::string tmpl = (dir / hidden).string();
  // mkstemp replaces the X characters inside tmpl, so from here on tmpl is the real name to rename
  // or unlink.
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return osError("open", tmpl, errno);
  auto fail = [&](std::string_view op) {
    // Saved first, since close and unlink may overwrite errno.
    int code = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return osError(op, path, code);
  };
  // mkstemp creates the file readable by its owner only.
  if (fchmod(fd, 0644) != 0) return fail("chmod");
  for (size_t done = 0; done < data.size();) {
    // A write may accept just part of the data; done marks where the next one continues.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write");
    }
    done += static_cast<size_t>(n);
  }
  // Handled apart from fail, which would close the descriptor a second time. Some file systems
  // report a failed write only here.
  if (::close(fd) != 0) {
    int code = errno;
    ::unlink(tmpl.c_str());
    return osError("close", path, code);
  }
  // The rename replaces an existing target in one step, so a reader sees the old content or the
  // complete new one, not a partial file.
  if (std::rename(tmpl.c_str(), path.c_str()) != 0) {
    int code = errno;
    ::unlink(tmpl.c_str());
    return osError("rename", path, code);
  }
  return nullptr;
}

}  // namespace providers::quorvans
