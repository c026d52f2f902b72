// The private side of the client: the requests that its rows read, the style on the executor,
// the rows and the process-wide write locks.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "apiclient/pkg/dns/dns.h"
#include "apiclient/pkg/operation/operation.h"

namespace dns {

// Fields and character strings of record data are set apart by runs of blanks and tabs.
inline bool isDataBlank(char c) {
  return c == ' ' || c == '\t';
}
inline size_t skipDataBlanks(std::string_view s, size_t pos) {
  while (pos < s.size() && isDataBlank(s[pos])) ++pos;
  return pos;
}

// What one operation's path, query and body take from its arguments. A body that the caller
// owns is pointed at, never copied.
struct zoneArg {
  std::string Zone;
};
struct zoneNameArg {
  std::string Zone;
  std::string Name;
};
struct zoneWriteArg {
  std::string Zone;
  std::string Contract;
  std::string Group;
  std::map<std::string, base::json::RawMessage> Body;
};
struct changeListArg {
  std::string Zone;
  std::string Empty;  // the body: a JSON text of no characters
};
struct zoneFileArg {
  std::string Zone;
  std::string File;
  std::string* Out = nullptr;  // where GetMasterZoneFile puts the answer's text
};
struct bulkCreateArg {
  const BulkZonesCreate* Zones = nullptr;
  std::string Contract;
  std::string Group;
};
struct bulkDeleteArg {
  const ZoneNameListResponse* Zones = nullptr;
  std::optional<bool> Bypass;
};
struct requestIDArg {
  std::string RequestID;
};
struct contractsArg {
  std::string ContractIDs;
};
struct recordArg {
  std::string Zone;
  std::string Name;
  std::string Type;
  const RecordBody* Body = nullptr;
};
struct recordListArg {
  std::string Zone;
  std::string Type;
  bool ShowAll = true;
};
struct recordsetsArg {
  std::string Zone;
  const Recordsets* Sets = nullptr;
};
struct recordsetsQueryArg {
  std::string Zone;
  std::optional<RecordsetQueryArgs> Query;
};
struct zoneListArg {
  std::optional<ZoneListQueryArgs> Query;
};
struct tsigKeyArg {
  std::string Zone;
  const TSIGKey* Key = nullptr;
};
struct tsigBulkArg {
  const TSIGKeyBulkPost* Bulk = nullptr;
};
struct tsigListArg {
  const TSIGQueryString* Query = nullptr;
};

extern std::mutex zoneWriteLock;
extern std::mutex recordWriteLock;
extern std::mutex recordsetWriteLock;

// Whether a write takes its lock: unless its first flag is false.
bool localLock(Flags flags);

// "*" and "_" stay readable in a path segment: record names carry them ("*.example.com",
// "_sip._tcp"); every other character is escaped as one segment is.
std::string escapeDNSSegment(std::string_view segment);

inline constexpr operation::Style clientStyle{
    .bareRefusal = true,
    .problemLogged = &operation::LoggedProblem<Error, &Error::StatusCode>,
    .buildFailure = "failed to create %s request: %w",
    .execFailure = "%s request failed: %w",
    .escapeSegment = &escapeDNSSegment,
};

}  // namespace dns
