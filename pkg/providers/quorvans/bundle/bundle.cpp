/*
 * Computes a digest of a tar archive's content by streaming it through SHA-256. A byte source,
 * either plain memory or a gzip stream inflated on demand, feeds a walker that reads one 512-byte
 * header at a time, applies extension headers to the entry after them, and hashes the entry's data
 * in chunks. The resulting name and digest pairs are sorted by name and hashed once more into the
 * final value. A source is read strictly forwards, so header, data and padding must each be
 * consumed in full before the next header can be found.
 */
#include "pkg/providers/quorvans/bundle/bundle.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "base/crypto/crypto.h"
#include "base/fmt/fmt.h"

namespace providers::quorvans::bundle {
namespace {

// The texts of the failures, as the archive and compression readers of Go word them.
constexpr char kTarHeader[] = "archive/tar: invalid header";
// Reported for an extension record larger than kMaxSpecialFile.
constexpr char kTarFieldTooLong[] = "archive/tar: header field too long";
constexpr char kUnexpectedEOF[] = "unexpected EOF";
// Used only for gzip input with no bytes at all; input that stops later gives the unexpected EOF
// text.
constexpr char kEOF[] = "EOF";
constexpr char kGzipHeader[] = "gzip: invalid header";
constexpr char kGzipChecksum[] = "gzip: invalid checksum";

// Tar is laid out in blocks of this size: a header fills one, and data is padded up to a multiple
// of it.
constexpr size_t kBlock = 512;
// The largest PAX or GNU long-name record read whole.
constexpr size_t kMaxSpecialFile = 1 << 20;
// How much of an entry's data is decompressed at a time.
constexpr size_t kChunk = 64 * 1024;

// A byte stream read in order: Read gives up to n bytes, fewer only at its end.
class byteSource {
 public:
  virtual ~byteSource() = default;
  // Replaces the content of out. Callers detect the end by a result shorter than n, so an
  // implementation must not return early while more data remains.
  virtual base::error Read(size_t n, std::string& out) = 0;
};

class memorySource final : public byteSource {
 public:
  // Keeps a view only; the bytes must outlive the source.
  explicit memorySource(std::string_view data) : data_(data) {}
  base::error Read(size_t n, std::string& out) override {
    size_t take = std::min(n, data_.size());
    out.assign(data_.data(), take);
    data_.remove_prefix(take);
    return nullptr;
  }

 private:
  std::string_view data_;
};

// The first gzip member of the input, decompressed as it is read; what follows it is ignored.
class gzipSource final : public byteSource {
 public:
  explicit gzipSource(std::string_view in) : in_(in) {}
  ~gzipSource() override {
    // Only a stream that inflateInit2 accepted has state to release.
    if (open_) inflateEnd(&z_);
  }
  // A copy would share zlib's internal state, and both destructors would release it.
  gzipSource(const gzipSource&) = delete;
  gzipSource& operator=(const gzipSource&) = delete;

  // The header, as a gzip reader checks it before handing out any data.
  base::error Open() {
    if (in_.empty()) return base::New(kEOF);
    // The fixed part of a gzip header is ten bytes long.
    if (in_.size() < 10) return base::New(kUnexpectedEOF);
    // The two magic bytes of gzip, then method 8, deflate.
    if (static_cast<uint8_t>(in_[0]) != 0x1f || static_cast<uint8_t>(in_[1]) != 0x8b ||
        in_[2] != 8) {
      return base::New(kGzipHeader);
    }
    // zlib declares next_in without const, but inflate only reads from it.
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in_.data()));
    z_.avail_in = static_cast<uInt>(std::min<size_t>(in_.size(), UINT32_MAX));
    // Adding 16 to the window bits makes zlib expect a gzip wrapper, so it parses the header and
    // checks the trailer itself when it reaches it.
    if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) return base::New("gzip: cannot start");
    open_ = true;
    return nullptr;
  }

  base::error Read(size_t n, std::string& out) override {
    out.resize(n);
    size_t got = 0;
    // One inflate call may yield less than was asked for, so the loop goes on until n bytes are
    // there or the member ends. Once ended_ is set, later reads return an empty string.
    while (got < n && !ended_) {
      z_.next_out = reinterpret_cast<Bytef*>(out.data() + got);
      z_.avail_out = static_cast<uInt>(n - got);
      int rc = inflate(&z_, Z_NO_FLUSH);
      got = n - z_.avail_out;
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc == Z_DATA_ERROR) {
        // zlib has one code for damaged data of different kinds; only its message tells a bad
        // checksum or header from corrupt deflate data.
        const std::string_view msg = z_.msg ? z_.msg : "";
        if (msg == "incorrect data check" || msg == "incorrect length check") {
          return base::New(kGzipChecksum);
        }
        if (msg == "incorrect header check" || msg == "unknown compression method" ||
            msg == "unknown header flags set" || msg == "header crc mismatch") {
          return base::New(kGzipHeader);
        }
        return base::Errorf("flate: corrupt input before offset %d",
                            static_cast<int64_t>(z_.total_in));
      } else if (rc == Z_BUF_ERROR && z_.avail_in == 0) {
        // Input that runs out may first yield Z_OK with the last decoded bytes; the next call
        // makes no progress and lands here.
        return base::New(kUnexpectedEOF);  // the input ended inside the member
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        return base::Errorf("gzip: %s", z_.msg ? z_.msg : "decompression failed");
      }
    }
    out.resize(got);
    return nullptr;
  }

 private:
  std::string_view in_;
  z_stream z_{};
  bool open_ = false;
  bool ended_ = false;
};

// A text field: up to its first NUL.
std::string fieldText(std::string_view f) {
  size_t nul = f.find('\0');
  // A field filled to its full width has no NUL and is taken whole, such as a name of exactly 100
  // bytes.
  return std::string(nul == std::string_view::npos ? f : f.substr(0, nul));
}

// An octal number, blanks and NULs around it; or base-256 when the first byte's high bit is set.
std::optional<int64_t> fieldNumber(std::string_view f) {
  if (!f.empty() && (static_cast<uint8_t>(f[0]) & 0x80)) {
    // Negative numbers (the 0x40 bit) are no size.
    if (static_cast<uint8_t>(f[0]) & 0x40) return std::nullopt;
    uint64_t v = 0;
    // Big-endian, with the marker bit cleared from the first byte. A field ending in the bytes
    // 0x01 0x00, with zeros between them and the marker, gives 256.
    for (size_t i = 0; i < f.size(); ++i) {
      uint8_t c = static_cast<uint8_t>(f[i]);
      if (i == 0) c &= 0x7f;
      // A value that already uses its top byte would lose it in the shift by eight.
      if ((v >> 56) > 0) return std::nullopt;
      v = (v << 8) | c;
    }
    // Fits 64 bits unsigned but not int64_t.
    if ((v >> 63) > 0) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  size_t b = 0, e = f.size();
  while (b < e && (f[b] == ' ' || f[b] == '\0')) ++b;
  while (e > b && (f[e - 1] == ' ' || f[e - 1] == '\0')) --e;
  // A blank field counts as zero, not as damage.
  if (b == e) return 0;
  int64_t v = 0;
  // The whole trimmed text must be octal digits: "00000001000" gives 512, while an 8 stops the
  // parse early and is refused. A minus sign would parse, hence the check on v.
  auto [end, ec] = std::from_chars(f.data() + b, f.data() + e, v, 8);
  if (ec != std::errc() || end != f.data() + e || v < 0) return std::nullopt;
  return v;
}

bool zeroBlock(std::string_view b) {
  // Also true for an empty view, so Walk checks the length separately.
  return std::all_of(b.begin(), b.end(), [](char c) { return c == '\0'; });
}

// Expects a full block. The sum covers the whole header with the checksum's own eight bytes
// counted as blanks, because the field cannot include itself. Some old writers added signed chars,
// so both sums are accepted: a byte 0xC3 adds 195 in one and -61 in the other.
bool checksumOK(std::string_view h) {
  auto want = fieldNumber(h.substr(148, 8));
  if (!want) return false;
  int64_t unsignedSum = 0, signedSum = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    const bool field = i >= 148 && i < 156;
    unsignedSum += field ? ' ' : static_cast<uint8_t>(h[i]);
    signedSum += field ? ' ' : static_cast<int8_t>(h[i]);
  }
  return *want == unsignedSum || *want == signedSum;
}

// Types whose size says nothing of data that follows the header.
bool headerOnly(char type) {
  // Hard and symbolic links, character and block devices, directories and FIFOs.
  return type == '1' || type == '2' || type == '3' || type == '4' || type == '5' || type == '6';
}

// The extension records that affect the hash or the walk. An unset one leaves the value of the
// entry's own header in force.
struct paxRecords {
  std::optional<std::string> path;
  std::optional<int64_t> size;
};

// "<length> <key>=<value>\n" records; a malformed one is a damaged header.
base::error parsePAX(std::string_view data, paxRecords& out) {
  while (!data.empty()) {
    size_t sp = data.find(' ');
    if (sp == std::string_view::npos || sp == 0) return base::New(kTarHeader);
    size_t len = 0;
    auto [end, ec] = std::from_chars(data.data(), data.data() + sp, len);
    // The length counts the whole record, including its own digits, the blank and the newline. For
    // "13 path=a.js\n", sp is 2 and the record is the 10 bytes after the blank. A length of sp + 1
    // or less would make the subtraction below empty or wrap around.
    if (ec != std::errc() || end != data.data() + sp || len <= sp + 1 || len > data.size()) {
      return base::New(kTarHeader);
    }
    std::string_view rec = data.substr(sp + 1, len - sp - 1);
    data.remove_prefix(len);
    if (rec.empty() || rec.back() != '\n') return base::New(kTarHeader);
    rec.remove_suffix(1);
    size_t eq = rec.find('=');
    if (eq == std::string_view::npos || eq == 0) return base::New(kTarHeader);
    std::string_view key = rec.substr(0, eq), value = rec.substr(eq + 1);
    // Other keys are checked for form and then ignored; a repeated key keeps its last value.
    if (key == "path") {
      out.path = std::string(value);
    } else if (key == "size") {
      // Decimal here, unlike the octal size in a header.
      int64_t n = 0;
      auto [vend, vec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (vec != std::errc() || vend != value.data() + value.size() || n < 0) {
        return base::New(kTarHeader);
      }
      out.size = n;
    }
  }
  return nullptr;
}

// Turns a byte source into the list of entries. It holds the source by reference, so the source
// must outlive it, and one Walk uses the source up.
class tarWalker {
 public:
  explicit tarWalker(byteSource& src) : src_(src) {}

  base::Result<std::vector<bundleFile>> Walk() {
    std::vector<bundleFile> files;
    // These two outlive a turn of the loop: an extension header fills them, and the next ordinary
    // entry uses and clears them.
    paxRecords pax;
    std::optional<std::string> longName;
    std::string header;
    while (true) {
      if (auto err = src_.Read(kBlock, header)) return {{}, err};
      if (header.empty()) break;  // the archive ends at a block boundary
      if (header.size() < kBlock) return {{}, base::New(kUnexpectedEOF)};
      if (zeroBlock(header)) {
        // Two zero blocks end the archive; a zero block alone at the end does too.
        if (auto err = src_.Read(kBlock, header)) return {{}, err};
        if (header.empty() || (header.size() == kBlock && zeroBlock(header))) break;
        if (header.size() < kBlock) return {{}, base::New(kUnexpectedEOF)};
        return {{}, base::New(kTarHeader)};
      }
      // Also what turns away input that is no tar archive at all.
      if (!checksumOK(header)) return {{}, base::New(kTarHeader)};
      auto size = fieldNumber(std::string_view(header).substr(124, 12));
      if (!size) return {{}, base::New(kTarHeader)};
      const char type = header[156];
      std::string name = fieldText(std::string_view(header).substr(0, 100));
      const std::string_view magic = std::string_view(header).substr(257, 6);
      const std::string_view version = std::string_view(header).substr(263, 2);
      // GNU headers have another magic and version and use the prefix area for other fields, so
      // the prefix is read for POSIX headers only.
      if (magic == std::string_view("ustar\0", 6) && version == "00") {
        // POSIX headers carry a prefix of the name (shorter in the star variant).
        const bool star = std::string_view(header).substr(508, 4) == std::string_view("tar\0", 4);
        // The star variant stores times in the last 24 bytes of this area, hence 131 instead of
        // 155.
        std::string prefix = fieldText(std::string_view(header).substr(345, star ? 131 : 155));
        if (!prefix.empty()) name = prefix + "/" + name;
      }

      switch (type) {
        case 'x':
        case 'g': {
          auto [data, err] = special(*size);
          if (err) return {{}, err};
          paxRecords records;
          if (auto perr = parsePAX(data, records)) return {{}, perr};
          if (type == 'g') {
            // The global header's records are parsed only to detect damage; their values are not
            // applied to later entries.
            files.push_back({std::move(name), base::crypto::Sha256("")});
            pax = {};
            longName.reset();
          } else {
            // Replaces records still pending from an earlier header; the two are not merged.
            pax = std::move(records);
          }
          continue;
        }
        case 'L':
        case 'K': {
          auto [data, err] = special(*size);
          if (err) return {{}, err};
          // A long link target is read, so that the next header is found, and then dropped, since
          // link targets are not part of the hash.
          if (type == 'L') longName = fieldText(data);
          continue;
        }
        default:
          break;
      }
      if (pax.path) name = *pax.path;
      // Comes second, so a GNU long name wins over a PAX path when both are pending.
      if (longName) name = *longName;
      int64_t dataSize = pax.size ? *pax.size : *size;
      // Old archives mark a folder by a trailing slash and a NUL type. Trusting a size on such
      // entries would skip blocks that are really the next headers.
      if (headerOnly(type) || (type == '\0' && !name.empty() && name.back() == '/')) dataSize = 0;
      // Extension values describe one entry only; left in place, they would rename the following
      // ones.
      pax = {};
      longName.reset();
      base::crypto::Sha256Hasher hasher;
      // With a size of zero nothing is read, and the digest is that of empty input.
      if (auto err = data(dataSize, &hasher)) return {{}, err};
      bundleFile f{std::move(name), {}};
      auto digest = hasher.Sum();
      std::copy(digest.begin(), digest.end(), f.Content.begin());
      files.push_back(std::move(f));
    }
    return {std::move(files), nullptr};
  }

 private:
  // An entry's data and its padding, fed to the hasher (or kept, for the headers' records).
  base::error data(int64_t size, base::crypto::Sha256Hasher* hasher, std::string* keep = nullptr) {
    uint64_t left = static_cast<uint64_t>(size);
    // Rounds up to whole blocks: 1000 bytes give 1024, so pad is 24. The arithmetic is unsigned
    // because adding 511 to a size near the int64_t maximum would overflow.
    const uint64_t padded = (left + kBlock - 1) / kBlock * kBlock;
    uint64_t pad = padded - left;
    while (left > 0) {
      // The chunk limit keeps memory use independent of the size a header claims; an exaggerated
      // size ends at the first short read.
      size_t want = static_cast<size_t>(std::min<uint64_t>(left, kChunk));
      if (auto err = src_.Read(want, chunk_)) return err;
      if (chunk_.size() < want) return base::New(kUnexpectedEOF);
      if (hasher) hasher->Update(chunk_);
      if (keep) keep->append(chunk_);
      left -= want;
    }
    // Padding is consumed to reach the next header but never hashed.
    if (pad > 0) {
      if (auto err = src_.Read(static_cast<size_t>(pad), chunk_)) return err;
      if (chunk_.size() < pad) return base::New(kUnexpectedEOF);
    }
    return nullptr;
  }

  base::Result<std::string> special(int64_t size) {
    // Checked before reading, because these records are kept in memory whole. Exactly 1 MiB is
    // still accepted.
    if (static_cast<uint64_t>(size) > kMaxSpecialFile) return {{}, base::New(kTarFieldTooLong)};
    std::string out;
    if (auto err = data(size, nullptr, &out)) return {{}, err};
    return {std::move(out), nullptr};
  }

  byteSource& src_;
  std::string chunk_;
};

}  // namespace

base::Result<std::vector<bundleFile>> hashTarFiles(std::string_view tar) {
  memorySource src(tar);
  return tarWalker(src).Walk();
}

base::Result<std::vector<bundleFile>> hashGzipTarFiles(std::string_view gzipped) {
  gzipSource src(gzipped);
  // Must precede the walk, since it sets up the zlib stream that Read uses.
  if (auto err = src.Open()) return {{}, err};
  return tarWalker(src).Walk();
}

void sortBundleFilesByNames(std::vector<bundleFile>& files) {
  // Compares names byte by byte, so "B.js" sorts before "a.js" whatever the locale.
  std::sort(files.begin(), files.end(),
            [](const bundleFile& a, const bundleFile& b) { return a.Name < b.Name; });
}

// Hashes each name followed directly by its 32 raw digest bytes, in the order given. Callers must
// sort first for the result not to depend on archive order, and a change to this layout changes
// the hashes of non-empty bundles.
std::array<uint8_t, 32> calculateHash(const std::vector<bundleFile>& files) {
  base::crypto::Sha256Hasher h;
  for (const auto& f : files) {
    h.Update(f.Name);
    h.Update(std::string_view(reinterpret_cast<const char*>(f.Content.data()), f.Content.size()));
  }
  auto d = h.Sum();
  std::array<uint8_t, 32> out{};
  std::copy(d.begin(), d.end(), out.begin());
  return out;
}

base::Result<std::string> getSHAFromBundle(std::string_view gzipped) {
  auto [files, err] = hashGzipTarFiles(gzipped);
  if (err) return {{}, err};
  // An archive without entries passes through as well and yields the SHA-256 of empty input.
  sortBundleFilesByNames(files);
  auto digest = calculateHash(files);
  return {base::crypto::HexEncode(
              std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())),
          nullptr};
}

}  // namespace providers::quorvans::bundle
