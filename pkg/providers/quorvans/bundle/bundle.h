// The code bundle hash: a digest over the names and data of the entries of a gzip-compressed
// tar archive, independent of dates, owners, permissions, entry order and compression.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"

namespace providers::quorvans::bundle {

// One entry of an archive while hashing: its name as stored (long names applied) and the
// SHA-256 digest of its data.
struct bundleFile {
  std::string Name;
  std::array<uint8_t, 32> Content{};
};

// Every entry the archive yields, in archive order: files, folders, links, a global extension
// header (its own name, no data); the headers that only describe the next entry (PAX, GNU long
// names) are applied to it and not counted. A damaged or truncated archive is an error.
base::Result<std::vector<bundleFile>> hashTarFiles(std::string_view tar);

// The same over a gzip stream: only its first member is read.
base::Result<std::vector<bundleFile>> hashGzipTarFiles(std::string_view gzipped);

void sortBundleFilesByNames(std::vector<bundleFile>& files);
std::array<uint8_t, 32> calculateHash(const std::vector<bundleFile>& files);

// The bundle hash as 64 lower-case hex digits.
base::Result<std::string> getSHAFromBundle(std::string_view gzipped);

}  // namespace providers::quorvans::bundle
