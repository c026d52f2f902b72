// The client of the DNS API: zones, change lists, master zone files, bulk zone requests,
// authorities, record sets and TSIG keys, and the reading of record data. Zone writes are
// serialised process-wide, and so are record-set writes unless the caller's first flag is false.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apiclient/pkg/dns/errors.h"
#include "apiclient/pkg/dns/records.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/log/log.h"

namespace dns {

// The optional trailing flags of the writes; the first says whether to take the client's lock.
using Flags = std::initializer_list<bool>;

// A value of an attribute map: a text, an integer, a boolean or a list of texts.
using AttrValue = std::variant<std::string, int64_t, bool, std::vector<std::string>>;
using AttrMap = std::map<std::string, AttrValue>;

// The operations in their slot order (alphabetical), then the session's own three. A refusal
// (a status the operation does not expect) is the Error record itself, never wrapped.
class DNS {
 public:
  virtual ~DNS() = default;

  virtual base::Result<BulkZonesResponse> CreateBulkZones(const base::Context& ctx,
                                                          const BulkZonesCreate& zones,
                                                          ZoneQueryString query) = 0;
  virtual base::error CreateRecord(const base::Context& ctx, const RecordBody& record,
                                   const std::string& zone, Flags flags = {}) = 0;
  virtual base::error CreateRecordsets(const base::Context& ctx, const Recordsets& sets,
                                       const std::string& zone, Flags flags = {}) = 0;
  virtual base::error CreateZone(const base::Context& ctx, const ZoneCreate& zone,
                                 ZoneQueryString query, Flags flags = {}) = 0;
  virtual base::Result<BulkZonesResponse> DeleteBulkZones(const base::Context& ctx,
                                                          const ZoneNameListResponse& zones,
                                                          Flags flags = {}) = 0;
  virtual base::error DeleteRecord(const base::Context& ctx, const RecordBody& record,
                                   const std::string& zone, Flags flags = {}) = 0;
  virtual base::error DeleteTsigKey(const base::Context& ctx, const std::string& zone) = 0;
  virtual base::error DeleteZone(const base::Context& ctx, const ZoneCreate& zone,
                                 ZoneQueryString query) = 0;
  virtual std::string FullIPv6(const base::Context& ctx, std::span<const uint8_t> ip) = 0;
  virtual base::Result<AuthorityResponse> GetAuthorities(const base::Context& ctx,
                                                         const std::string& contractIDs) = 0;
  virtual base::Result<BulkCreateResultResponse> GetBulkZoneCreateResult(
      const base::Context& ctx, const std::string& requestID) = 0;
  virtual base::Result<BulkStatusResponse> GetBulkZoneCreateStatus(
      const base::Context& ctx, const std::string& requestID) = 0;
  virtual base::Result<BulkDeleteResultResponse> GetBulkZoneDeleteResult(
      const base::Context& ctx, const std::string& requestID) = 0;
  virtual base::Result<BulkStatusResponse> GetBulkZoneDeleteStatus(
      const base::Context& ctx, const std::string& requestID) = 0;
  virtual base::Result<ChangeListResponse> GetChangeList(const base::Context& ctx,
                                                         const std::string& zone) = 0;
  virtual base::Result<std::string> GetMasterZoneFile(const base::Context& ctx,
                                                      const std::string& zone) = 0;
  virtual base::Result<std::vector<std::string>> GetNameServerRecordList(
      const base::Context& ctx, const std::string& contractIDs) = 0;
  virtual base::Result<std::vector<std::string>> GetRdata(const base::Context& ctx,
                                                          const std::string& zone,
                                                          const std::string& name,
                                                          const std::string& recordType) = 0;
  virtual base::Result<RecordBody> GetRecord(const base::Context& ctx, const std::string& zone,
                                             const std::string& name,
                                             const std::string& recordType) = 0;
  virtual base::Result<RecordSetResponse> GetRecordList(const base::Context& ctx,
                                                        const std::string& zone,
                                                        const std::string& name,
                                                        const std::string& recordType) = 0;
  virtual base::Result<RecordSetResponse> GetRecordsets(
      const base::Context& ctx, const std::string& zone,
      std::initializer_list<RecordsetQueryArgs> query = {}) = 0;
  virtual base::Result<TSIGKeyResponse> GetTsigKey(const base::Context& ctx,
                                                   const std::string& zone) = 0;
  virtual base::Result<ZoneNameListResponse> GetTsigKeyAliases(const base::Context& ctx,
                                                               const std::string& zone) = 0;
  virtual base::Result<ZoneNameListResponse> GetTsigKeyZones(const base::Context& ctx,
                                                             const TSIGKey& key) = 0;
  virtual base::Result<ZoneResponse> GetZone(const base::Context& ctx, const std::string& zone) = 0;
  virtual base::Result<ZoneNameTypesResponse> GetZoneNameTypes(const base::Context& ctx,
                                                               const std::string& recordName,
                                                               const std::string& zone) = 0;
  virtual base::Result<ZoneNamesResponse> GetZoneNames(const base::Context& ctx,
                                                       const std::string& zone) = 0;
  virtual base::Result<TSIGReportResponse> ListTsigKeys(const base::Context& ctx,
                                                        const TSIGQueryString& query) = 0;
  virtual base::Result<ZoneListResponse> ListZones(
      const base::Context& ctx, std::initializer_list<ZoneListQueryArgs> query = {}) = 0;
  virtual AuthorityResponse NewAuthorityResponse(const base::Context& ctx,
                                                 const std::string& text) = 0;
  virtual ChangeListResponse NewChangeListResponse(const base::Context& ctx,
                                                   const std::string& zone) = 0;
  virtual RecordBody NewRecordBody(const base::Context& ctx, RecordBody record) = 0;
  virtual RecordSetResponse NewRecordSetResponse(const base::Context& ctx,
                                                 const std::string& text) = 0;
  virtual TSIGKey NewTsigKey(const base::Context& ctx, const std::string& name) = 0;
  virtual TSIGQueryString NewTsigQueryString(const base::Context& ctx) = 0;
  virtual ZoneCreate NewZone(const base::Context& ctx, ZoneCreate zone) = 0;
  virtual ZoneQueryString NewZoneQueryString(const base::Context& ctx, const std::string& contract,
                                             const std::string& group) = 0;
  virtual ZoneResponse NewZoneResponse(const base::Context& ctx, const std::string& zone) = 0;
  virtual std::string PadCoordinates(const base::Context& ctx, const std::string& loc) = 0;
  virtual AttrMap ParseRData(const base::Context& ctx, const std::string& recordType,
                             const std::vector<std::string>& rdata) = 0;
  virtual base::error PostMasterZoneFile(const base::Context& ctx, const std::string& zone,
                                         const std::string& file) = 0;
  virtual std::vector<std::string> ProcessRdata(const base::Context& ctx,
                                                const std::vector<std::string>& rdata,
                                                const std::string& recordType) = 0;
  virtual std::optional<AttrMap> RecordToMap(const base::Context& ctx,
                                             const RecordBody& record) = 0;
  virtual base::error SaveChangelist(const base::Context& ctx, const ZoneCreate& zone) = 0;
  virtual base::error SubmitChangelist(const base::Context& ctx, const ZoneCreate& zone) = 0;
  virtual base::error TsigKeyBulkUpdate(const base::Context& ctx, const TSIGKeyBulkPost& bulk) = 0;
  virtual base::error UpdateRecord(const base::Context& ctx, const RecordBody& record,
                                   const std::string& zone, Flags flags = {}) = 0;
  virtual base::error UpdateRecordsets(const base::Context& ctx, const Recordsets& sets,
                                       const std::string& zone, Flags flags = {}) = 0;
  virtual base::error UpdateTsigKey(const base::Context& ctx, const TSIGKey& key,
                                    const std::string& zone) = 0;
  virtual base::error UpdateZone(const base::Context& ctx, const ZoneCreate& zone,
                                 ZoneQueryString query) = 0;
  virtual base::error ValidateZone(const base::Context& ctx, const ZoneCreate& zone) = 0;

  // The session's own.
  virtual session::HTTPClient& Client() = 0;
  virtual base::log::Logger Log(const base::Context& ctx) = 0;
  virtual base::error Sign(session::Request& request) = 0;
};

// A client over the session; it keeps no state of its own.
std::shared_ptr<DNS> Client(std::shared_ptr<session::Session> sess);

// The record-data helpers, also usable without a client.
// An address text (IPv6, or IPv4 as its IPv4-mapped form) as 16 bytes; none when it is no address.
std::optional<std::array<uint8_t, 16>> ParseIP(std::string_view text);
// Eight groups of four lower-case hexadecimal digits; a 4-byte address is taken in its
// IPv4-mapped form, and any other length than 4 or 16 gives the empty text.
std::string FullIPv6(std::span<const uint8_t> ip);
// Character strings in presentation form (RFC 1035 5.1), read as the bytes they stand for:
// `\X` is X and `\DDD` the byte DDD. The one at `pos` (a quoted string to its closing quote, or
// the characters up to the next blank or tab); `pos` ends past it, `quoted` tells which it was.
// None when a quote is not closed, an escape is cut short or a `\DDD` is over 255.
std::optional<std::string> ReadCharacterString(std::string_view s, size_t& pos,
                                               bool* quoted = nullptr);
// Every character string of the text, runs of blanks and tabs between them (with `quotedOnly`,
// each in quotes); none when one is malformed or two are not set apart.
std::optional<std::vector<std::string>> CharacterStrings(std::string_view s,
                                                         bool quotedOnly = false);
// The bytes as one quoted character string: `"` and `\` escaped, every byte outside printable
// ASCII as `\DDD`, so that any bytes travel in plain ASCII; with `keepUTF8` (for texts people
// read) a valid UTF-8 sequence beyond ASCII stays as it is.
std::string QuotedCharacterString(std::string_view bytes, bool keepUTF8 = false);
// The most bytes one character string holds (RFC 1035 3.3).
inline constexpr size_t kMaxCharacterString = 255;
// The bytes as consecutive character strings of at most kMaxCharacterString bytes each, as DNS
// tools split a longer text; the empty text is one empty string.
std::vector<std::string> SplitCharacterString(std::string_view bytes);
// The bytes of a text that is exactly one quoted character string; none for any other text.
std::optional<std::string> QuotedStringBytes(std::string_view text);
// An attribute that holds one character string of record data (HINFO's, NAPTR's) holds the text
// of its bytes, but where that text would read as other bytes, as no value or is no text: bytes
// that are themselves one quoted string, no bytes, or no valid UTF-8, are held as that quoted
// string (the empty string as `""`).
std::string CharacterStringField(std::string_view bytes);
// The bytes such an attribute stands for: a value that is one quoted character string is that
// string's bytes, any other value its own text. The inverse of CharacterStringField.
std::string CharacterStringFieldBytes(std::string_view value);
// The fields of record data as the platform writes it, set apart by runs of blanks and tabs as
// presentation form sets them apart; each a view into `s`.
std::vector<std::string_view> DataFields(std::string_view s);
// A decimal integer with one optional sign ("+" or "-"), nothing around it; none for any other
// text, one out of range included. The integer fields of record data and a configured MX
// priority are read so.
std::optional<int64_t> DecimalInteger(std::string_view s);
// The twelve fields of LOC data: its first twelve, or those of a shorter form that RFC 1876
// allows with the defaults that form leaves out (minutes and seconds 0, size 1m, precisions
// 10000m and 10m); none when the text is no location.
std::optional<std::vector<std::string>> LocationFields(std::string_view loc);
// LOC data in its twelve fields, altitude, size and precisions with two decimals; a text that is
// no location is kept as it stands.
std::string PadCoordinates(std::string_view loc);
// A LOC altitude, size or precision without its "m"s, in double precision; none when it is no
// number.
std::optional<double> LocationSize(std::string_view value);
// The number text without its "m"s with two decimals, or "FAIL".
std::string padvalue(std::string_view value);
// AAAA data in full form (a text that is no address kept as it stands), LOC data padded.
std::vector<std::string> ProcessRdata(const std::vector<std::string>& rdata,
                                      std::string_view recordType);
// The record resource's attributes of a record set's data.
AttrMap ParseRData(std::string_view recordType, const std::vector<std::string>& rdata);

}  // namespace dns
