// The bundle hash on archives of each header kind, repacked copies, and damaged input.
#include "pkg/providers/quorvans/bundle/bundle.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/crypto/crypto.h"

namespace providers::quorvans::bundle {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_BUNDLE_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> names(const std::string& gz) {
  auto [files, err] = hashGzipTarFiles(gz);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(f.Name);
  return out;
}

std::string hashOf(const std::string& file) {
  auto [h, err] = getSHAFromBundle(fixture(file));
  EXPECT_EQ(err, nullptr) << file << ": " << base::Text(err);
  return h;
}

const std::string kLong = std::string(60, 'd') + "/" + std::string(70, 'f') + ".js";

TEST(BundleHash, EveryHeaderKindYieldsTheEntriesItDescribes) {
  EXPECT_EQ(names(fixture("ustar.tgz")), (std::vector<std::string>{"main.js", "bundle.json", "lib/",
                                                                   "lib/util.js", "lib/link.js"}));
  // A POSIX name prefix joins the name; GNU long names and PAX paths replace it without
  // counting themselves; a global extension header is an entry of its own without data.
  EXPECT_EQ(names(fixture("ustar_prefix.tgz")),
            (std::vector<std::string>{std::string(80, 'p') + "/" + std::string(90, 'q') + ".js"}));
  EXPECT_EQ(names(fixture("gnu_longname.tgz")), (std::vector<std::string>{kLong, "main.js"}));
  EXPECT_EQ(names(fixture("pax.tgz")),
            (std::vector<std::string>{"././@PaxHeader", kLong + "\xc3\xa9", "main.js"}));
  auto [files, err] = hashGzipTarFiles(fixture("pax.tgz"));
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(files[0].Content, base::crypto::Sha256(""));
  EXPECT_EQ(files[1].Content, base::crypto::Sha256("pax\n"));
}

TEST(BundleHash, IsTheDigestOfSortedNamesAndDataDigests) {
  // Computed independently: names in byte order, each followed by its data's digest.
  const std::vector<std::pair<std::string, std::string>> sorted = {
      {"bundle.json", "{\"edgeworker-version\":\"1.0\",\"description\":\"hello\"}\n"},
      {"lib/", ""},
      {"lib/link.js", ""},
      {"lib/util.js", "export const x = 1;\n"},
      {"main.js", "export function onClientRequest(r) { r.respondWith(200, {}, \"hi\"); }\n"}};
  std::string all;
  for (const auto& [name, data] : sorted) {
    all += name;
    all += base::crypto::AsBytes(base::crypto::Sha256(data));
  }
  EXPECT_EQ(hashOf("ustar.tgz"), base::crypto::Sha256Hex(all));
  // Other dates, owners, order and compression level: the same hash; one changed file: another.
  EXPECT_EQ(hashOf("ustar_repacked.tgz"), hashOf("ustar.tgz"));
  EXPECT_NE(hashOf("ustar_changed.tgz"), hashOf("ustar.tgz"));
  // Only the first gzip member is read.
  EXPECT_EQ(hashOf("two_members.tgz"), hashOf("ustar.tgz"));
  EXPECT_EQ(hashOf("empty.tgz"), base::crypto::Sha256Hex(""));
}

TEST(BundleHash, DamagedInputIsAnError) {
  struct Case {
    const char* name;
    std::string input;
    std::string error;
  } cases[] = {
      {"truncated inside an entry's header", fixture("truncated.tgz"), "unexpected EOF"},
      {"gzip of something that is no tar", fixture("not_tar.tgz"), "archive/tar: invalid header"},
      {"no gzip at all", "PK\x03\x04 a zip file, say", "gzip: invalid header"},
      {"nothing", "", "EOF"},
      {"a gzip stream cut short", fixture("ustar.tgz").substr(0, 100), "unexpected EOF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [h, err] = getSHAFromBundle(c.input);
    EXPECT_EQ(base::Text(err), c.error);
    EXPECT_EQ(h, "");
  }
  // Flipped bytes of compressed data surface as a failure while the entries are read.
  std::string bad = fixture("ustar.tgz");
  for (size_t i = 20; i < 60; ++i) bad[i] ^= 0x55;
  EXPECT_NE(getSHAFromBundle(bad).err, nullptr);
  // A header whose checksum does not hold, and entries that claim more data than there is.
  std::string tar(1024, '\0');
  std::string header(512, '\0');
  header.replace(0, 4, "a.js");
  header.replace(124, 11, "00000001000");  // 512 bytes
  header.replace(148, 8, "0000000\0", 8);
  header[156] = '0';
  EXPECT_EQ(base::Text(hashTarFiles(header + std::string(512, 'x')).err),
            "archive/tar: invalid header");
  unsigned sum = 0;
  for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : uint8_t(header[i]);
  char field[8];
  snprintf(field, sizeof field, "%06o", sum);
  header.replace(148, 7, std::string(field, 6) + '\0');
  EXPECT_EQ(base::Text(hashTarFiles(header + std::string(100, 'x')).err), "unexpected EOF");
  auto [files, err] = hashTarFiles(header + std::string(512, 'x') + tar);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].Content, base::crypto::Sha256(std::string(512, 'x')));
}

}  // namespace
}  // namespace providers::quorvans::bundle
