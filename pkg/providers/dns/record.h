// What the files of the record resource share: its checks, the building of record bodies from
// its attributes, the retrying write and the text helpers of record data.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/providers/dns/provider.h"

namespace providers::dns {

std::map<std::string, sdk::schema::Schema> getResourceDNSRecordSchema();

// Whose CAA and MX targets are read: the plan's of a create (Configured), which the user wrote;
// the state's (Stored), which an import fills with the platform's data and an earlier build may
// have filled with elements it read as such data; or the plan's of an update (Planned): an
// element the prior state holds as it stands is the state's, any other the user's, so data the
// platform holds stays editable after its import.
enum class Targets : uint8_t { Configured, Stored, Planned };

// Which of the targets are read as the platform's data, element by element: each element of the
// prior state counts once, so a second copy of it is the user's.
std::vector<bool> storedTargets(sdk::schema::ResourceData* d, const sdk::schema::AnyList& targets,
                                Targets whose);

// The attributes of the record type, checked before a record set is sent; the CAA targets that
// `whose` reads as the platform's data are not checked. With `dataAsHeld` (an update that sends
// the record data as the platform holds it) only what that update builds is checked: the name,
// the type and the TTL.
base::error validateRecord(sdk::schema::ResourceData* d, bool dataAsHeld = false,
                           Targets whose = Targets::Configured);

// The two readings of a text of record data into fields. Data as the platform wrote it is
// presentation form, whose fields runs of blanks and tabs set apart, so it is read as the client
// reads it.
inline std::vector<std::string_view> platformFields(std::string_view data) {
  return api::DataFields(data);
}
// A configured CAA or MX element is cut at every single blank (two in a row make an empty
// field), as the checks and the build of what the user writes read it. So CAA fields apart by a
// tab or two blanks are refused by the check, naming the element, and an MX element with two
// blanks or a tab by the merge ("Invalid MX Record format", the diagnostic at the element),
// before anything is sent: a tab would otherwise leave the priority inside the host, behind the
// running priority.
std::vector<std::string_view> configuredFields(std::string_view element);

// The record body of the resource's attributes (MX merged with the platform's record set).
base::Result<api::RecordBody> bindRecord(const base::Context& ctx,
                                         const korvel::OperationMeta& meta,
                                         sdk::schema::ResourceData* d, const korvel::Logger& log,
                                         Targets whose = Targets::Configured);

// The record set's write, retried on conflicts and SOA serial refusals; a delete of a record set
// already gone clears the identifier and succeeds.
base::error executeRecordFunction(const base::Context& ctx, const korvel::OperationMeta& meta,
                                  std::string_view label, sdk::schema::ResourceData* d,
                                  std::string_view write, const api::RecordBody& body,
                                  const std::string& zone, const std::string& host,
                                  const std::string& recordType, const korvel::Logger& log,
                                  bool recordLock);

// Whether the target lists hold the same records one for one, in any order and in the
// platform's spelling or the user's (MX: the same records in the same order); one answer for
// every element of the list.
bool diffQuotedDNSRecord(const std::vector<std::string>& oldList,
                         const std::vector<std::string>& newList, const std::string& o,
                         const std::string& n, const std::string& recordType,
                         const korvel::Logger& log);

// TXT and SPF data is a list of character strings (RFC 1035 3.3, RFC 7208 3.3), bytes each.
// txtRecordStrings gives those a configured target stands for: a target written as quoted
// character strings in presentation form (`\X` and `\DDD` escapes), wholly or, for two or more,
// without its outer quotes, is those strings; any other is one text; a string over 255 bytes is
// cut into consecutive strings of 255. txtRecordData is their record data, each string quoted
// in plain ASCII. txtRecordTarget is the target a read stores, which txtRecordStrings gives back
// as exactly the strings of the data (where none is over 255 bytes).
std::vector<std::string> txtRecordStrings(std::string_view target);
std::string txtRecordData(std::string_view target);
std::string txtRecordTarget(std::string_view rdata);
// LOC data with its four sizes in two decimals ("0.00" for a size that is no number).
std::string padCoordinates(std::string_view loc, const korvel::Logger& log);

// The attributes the type's record data is built from, `target` first.
std::vector<std::string> recordDataAttributes(std::string_view recordType);

// The record hash: SHA-1 of the texts joined with one blank.
std::string recordHash(const std::vector<std::string>& texts);

// The DNS client of the operation's meta.
std::shared_ptr<api::DNS> dnsClient(const korvel::OperationMeta& meta);

}  // namespace providers::dns
