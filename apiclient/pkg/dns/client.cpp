// The client's rows and operations. Each request operation is one row of the executor; the
// steps that a row cannot say (the locks, the checks with their own texts, the logged records)
// are written around it.
#include <algorithm>

#include "apiclient/pkg/dns/internal.h"
#include "apiclient/pkg/tavrix/http.h"
#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"

namespace dns {

// Defined at namespace scope, so these locks are shared by the clients of the whole process and
// not kept per client. CreateZone, UpdateZone, DeleteZone, SaveChangelist and SubmitChangelist
// hold this one for their entire call, the HTTP exchange included, so such calls run one after
// another. A std::mutex is not recursive: a method that holds it must not call another method that
// takes it, or the thread blocks on itself.
std::mutex zoneWriteLock;
// Taken by recordWrite and only when the caller's flags ask for it. It is separate from the other
// two locks, so a record write can overlap a zone write or a record set write.
std::mutex recordWriteLock;
// The counterpart for recordsetsWrite, also subject to the caller's flags.
std::mutex recordsetWriteLock;

// Locking is the default and has to be turned off explicitly. No flags give true, {false} gives
// false, and only the first flag counts, so {false, true} still gives false.
bool localLock(Flags flags) {
  return flags.size() == 0 || *flags.begin();
}

// Path-escapes one segment but leaves an asterisk readable, so that a wildcard name such as
// `*.example.com` appears in the path as itself and not as `%2A.example.com`.
std::string escapeDNSSegment(std::string_view segment) {
  std::string escaped = tavrix::PathEscape(segment);
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    // A literal `%2A` in the input cannot be mistaken for an escaped asterisk: its percent sign
    // has itself been escaped by now, giving `%252A`, in which the three characters `%2A` never
    // stand together. Near the end of the text compare() just sees fewer characters and reports a
    // mismatch.
    if (escaped.compare(i, 3, "%2A") == 0) {
      out += '*';
      // The loop's own increment takes the third character of the escape.
      i += 2;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

namespace {

// M names a pointer member of the request, so the body is the caller's own object and not a copy
// inside the request. That object must stay alive until Run returns, and the pointer must not be
// null for a row that uses this body. GetRecord may leave recordArg::Body null because its row has
// no body.
template <class Req, auto M>
void pointedBody(const void* req, operation::Body& b) {
  b.Refer(*(static_cast<const Req*>(req)->*M));
}

// A query value of a caller's query record, when one was given.
template <class Req, auto Q, auto M, bool positive>
bool queryValue(const Req& req, std::string& out) {
  // False means that the parameter is left out of the query. It is checked first because the next
  // line dereferences the optional.
  if (!(req.*Q)) return false;
  const auto& v = *(req.*Q).*M;
  using V = std::remove_cvref_t<decltype(v)>;
  // bool is an integral type too, so it needs its own branch ahead of the next one; otherwise true
  // would be written as `1` and false would be dropped by the test for positive values. As it
  // stands, a false is sent as `false` and not omitted.
  if constexpr (std::is_same_v<V, bool>) {
    out = v ? "true" : "false";
  } else if constexpr (std::is_integral_v<V>) {
    // With `positive` set, zero and negative numbers count as not given: page 0 sends nothing,
    // page 3 sends `3`. Both macros below pass true.
    if (positive && v <= 0) return false;
    out = std::to_string(v);
  } else {
    // An empty text counts as not given, so a parameter without a value is not sent.
    if (v.empty()) return false;
    out = v;
  }
  return true;
}

// Keeps three states apart: no flag omits the parameter, while an explicit false is sent as
// `false`. Testing only for truth would merge the last two.
bool bypassValue(const bulkDeleteArg& req, std::string& out) {
  if (!req.Bypass) return false;
  out = *req.Bypass ? "true" : "false";
  return true;
}

// The same idea as queryValue for a request that holds a pointer to the query record. The pointer
// is dereferenced without a test, which holds because ListTsigKeys passes the address of its
// reference parameter.
template <auto M>
bool tsigListValue(const tsigListArg& req, std::string& out) {
  const auto& v = req.Query->*M;
  using V = std::remove_cvref_t<decltype(v)>;
  if constexpr (std::is_integral_v<V>) {
    // Only zero means absent here; unlike queryValue with `positive`, a negative number would be
    // sent.
    if (v == 0) return false;
    out = std::to_string(v);
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (v.empty()) return false;
    out = v;
  } else {
    // Lists go into a single parameter, joined by commas: {"A", "B"} becomes `A,B`. An empty list
    // leaves the parameter out.
    if (v.empty()) return false;
    // The loop appends, so anything that `out` held before has to go first.
    out.clear();
    for (size_t i = 0; i < v.size(); ++i) {
      if (i > 0) out += ",";
      out += v[i];
    }
  }
  return true;
}

// The zone file is exchanged as master file text, so the request asks for that media type.
void acceptZoneFile(const zoneFileArg&, tavrix::Header& h) {
  h.Add("Accept", "text/dns");
}

// Runs as the row's `after` step and hands the response text to the caller through the request,
// because the row's response type is None and has no room for it. Out must point to a live string;
// PostMasterZoneFile uses the same request type with a null Out, which works because its row has
// no such step.
base::error keepZoneFile(const operation::Step& step, const zoneFileArg& req, operation::None&) {
  *req.Out = step.resp.Body;
  return nullptr;
}

// Shorthands for the query parameters of ListZones and GetRecordsets. They use the name R for the
// request type, so they make sense only inside a row, where R is defined, and that request needs
// an optional member called Query.
#define DNS_ZL(M) QueryBy<&queryValue<R, &R::Query, &ZoneListQueryArgs::M, true>>
#define DNS_RQ(M) QueryBy<&queryValue<R, &R::Query, &RecordsetQueryArgs::M, true>>

// clang-format off
#define DNS_OPERATIONS(OP)                                                                         \
  OP(ListZones, ZoneListResponse, zoneListArg,                                                     \
    (.method = "GET", .path = "/config-dns/v2/zones",                                              \
     .query = {DNS_ZL(Page)("page"), DNS_ZL(PageSize)("pageSize"), DNS_ZL(Search)("search"),       \
               DNS_ZL(ShowAll)("showAll"), DNS_ZL(SortBy)("sortBy"), DNS_ZL(Types)("types"),       \
               DNS_ZL(ContractIDs)("contractIds")},                                                \
     .buildName = "listzones", .words = "listzones"))                                              \
  OP(GetZone, ZoneResponse, zoneArg,                                                               \
    (.method = "GET", .path = "/config-dns/v2/zones/%s", .segments = {Segment<&R::Zone>}))         \
  OP(GetChangeList, ChangeListResponse, zoneArg,                                                   \
    (.method = "GET", .path = "/config-dns/v2/changelists/%s", .segments = {Segment<&R::Zone>}))   \
  OP(GetMasterZoneFile, operation::None, zoneFileArg,                                              \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/zone-file",                                 \
     .segments = {Segment<&R::Zone>}, .headers = HeadersBy<&acceptZoneFile>,                       \
     .after = AfterBy<&keepZoneFile>))                                                             \
  OP(PostMasterZoneFile, operation::None, zoneFileArg,                                             \
    (.method = "POST", .path = "/config-dns/v2/zones/%s/zone-file",                                \
     .segments = {Segment<&R::Zone>}, .statuses = {204}, .contentType = "text/dns",                \
     .body = RawBody<&R::File>, .exchangeFailed = "Create PostMasterZoneFile failed: %s"))         \
  OP(CreateZone, operation::Dropped<ZoneResponse>, zoneWriteArg,                                   \
    (.method = "POST", .path = "/config-dns/v2/zones/",                                            \
     .query = {Query<&R::Contract>("contractId"), QueryIfSet<&R::Group>("gid")},                   \
     .statuses = {201}, .debugEntry = "", .body = BodyMember<&R::Body>,                            \
     .buildName = "Zone Create", .words = "Create Zone"))                                          \
  OP(SaveChangelist, operation::None, changeListArg,                                               \
    (.method = "POST", .path = "/config-dns/v2/changelists/",                                      \
     .query = {Query<&R::Zone>("zone")}, .statuses = {201}, .debugEntry = "SaveChangeList",        \
     .body = BodyMember<&R::Empty>, .buildName = "SaveChangeList", .words = "SaveChangeList"))     \
  OP(SubmitChangelist, operation::None, changeListArg,                                             \
    (.method = "POST", .path = "/config-dns/v2/changelists/%s/submit",                             \
     .segments = {Segment<&R::Zone>}, .statuses = {204}, .debugEntry = "SubmitChangeList",         \
     .body = BodyMember<&R::Empty>, .buildName = "SubmitChangeList",                               \
     .words = "SubmitChangeList"))                                                                 \
  OP(UpdateZone, operation::Dropped<ZoneResponse>, zoneWriteArg,                                   \
    (.method = "PUT", .path = "/config-dns/v2/zones/%s", .segments = {Segment<&R::Zone>},          \
     .debugEntry = "", .body = BodyMember<&R::Body>, .buildName = "Get Update",                    \
     .words = "Zone Update"))                                                                      \
  OP(DeleteZone, operation::None, zoneArg,                                                         \
    (.method = "DELETE", .path = "/config-dns/v2/zones/%s", .segments = {Segment<&R::Zone>},       \
     .statuses = {204, 404}, .debugEntry = "", .buildName = "Zone Delete",                         \
     .words = "Zone Delete"))                                                                      \
  OP(GetZoneNames, ZoneNamesResponse, zoneArg,                                                     \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/names", .segments = {Segment<&R::Zone>}))   \
  OP(GetZoneNameTypes, ZoneNameTypesResponse, zoneNameArg,                                         \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/names/%s/types",                            \
     .segments = {Segment<&R::Zone>, Segment<&R::Name>}, .debugEntry = " GetZoneNameTypes"))       \
  OP(GetBulkZoneCreateStatus, BulkStatusResponse, requestIDArg,                                    \
    (.method = "GET", .path = "/config-dns/v2/zones/create-requests/%s",                           \
     .segments = {Segment<&R::RequestID>}))                                                        \
  OP(GetBulkZoneDeleteStatus, BulkStatusResponse, requestIDArg,                                    \
    (.method = "GET", .path = "/config-dns/v2/zones/delete-requests/%s",                           \
     .segments = {Segment<&R::RequestID>}))                                                        \
  OP(GetBulkZoneCreateResult, BulkCreateResultResponse, requestIDArg,                              \
    (.method = "GET", .path = "/config-dns/v2/zones/create-requests/%s/result",                    \
     .segments = {Segment<&R::RequestID>}))                                                        \
  OP(GetBulkZoneDeleteResult, BulkDeleteResultResponse, requestIDArg,                              \
    (.method = "GET", .path = "/config-dns/v2/zones/delete-requests/%s/result",                    \
     .segments = {Segment<&R::RequestID>}))                                                        \
  OP(CreateBulkZones, BulkZonesResponse, bulkCreateArg,                                            \
    (.method = "POST", .path = "/config-dns/v2/zones/create-requests",                             \
     .query = {Query<&R::Contract>("contractId"), QueryIfSet<&R::Group>("gid")},                   \
     .statuses = {201}, .body = &pointedBody<bulkCreateArg, &bulkCreateArg::Zones>))               \
  OP(DeleteBulkZones, BulkZonesResponse, bulkDeleteArg,                                            \
    (.method = "POST", .path = "/config-dns/v2/zones/delete-requests",                             \
     .query = {QueryBy<&bypassValue>("bypassSafetyChecks")}, .statuses = {201},                    \
     .body = &pointedBody<bulkDeleteArg, &bulkDeleteArg::Zones>))                                  \
  OP(GetAuthorities, AuthorityResponse, contractsArg,                                              \
    (.method = "GET", .path = "/config-dns/v2/data/authorities",                                   \
     .query = {Query<&R::ContractIDs>("contractIds")}, .buildName = "getauthorities",              \
     .words = "getauthorities"))                                                                   \
  OP(CreateRecord, operation::Dropped<RecordBody>, recordArg,                                      \
    (.method = "POST", .path = "/config-dns/v2/zones/%s/names/%s/types/%s",                        \
     .segments = {Segment<&R::Zone>, Segment<&R::Name>, Segment<&R::Type>}, .statuses = {201},     \
     .debugEntry = "", .body = &pointedBody<recordArg, &recordArg::Body>))                         \
  OP(UpdateRecord, operation::Dropped<RecordBody>, recordArg,                                      \
    (.method = "PUT", .path = "/config-dns/v2/zones/%s/names/%s/types/%s",                         \
     .segments = {Segment<&R::Zone>, Segment<&R::Name>, Segment<&R::Type>},                        \
     .debugEntry = "", .body = &pointedBody<recordArg, &recordArg::Body>))                         \
  OP(DeleteRecord, operation::None, recordArg,                                                     \
    (.method = "DELETE", .path = "/config-dns/v2/zones/%s/names/%s/types/%s",                      \
     .segments = {Segment<&R::Zone>, Segment<&R::Name>, Segment<&R::Type>}, .statuses = {204},     \
     .debugEntry = ""))                                                                            \
  OP(GetRecord, RecordBody, recordArg,                                                             \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/names/%s/types/%s",                         \
     .segments = {Segment<&R::Zone>, Segment<&R::Name>, Segment<&R::Type>}))                       \
  OP(GetRecordList, RecordSetResponse, recordListArg,                                              \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/recordsets",                                \
     .segments = {Segment<&R::Zone>},                                                              \
     .query = {Query<&R::Type>("types"), Query<&R::ShowAll>("showAll")}))                          \
  OP(GetRecordsets, RecordSetResponse, recordsetsQueryArg,                                         \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/recordsets",                                \
     .segments = {Segment<&R::Zone>},                                                              \
     .query = {DNS_RQ(Page)("page"), DNS_RQ(PageSize)("pageSize"), DNS_RQ(Search)("search"),       \
               DNS_RQ(ShowAll)("showAll"), DNS_RQ(SortBy)("sortBy"), DNS_RQ(Types)("types")}))     \
  OP(CreateRecordsets, operation::None, recordsetsArg,                                             \
    (.method = "POST", .path = "/config-dns/v2/zones/%s/recordsets",                               \
     .segments = {Segment<&R::Zone>}, .statuses = {204}, .debugEntry = "",                         \
     .body = &pointedBody<recordsetsArg, &recordsetsArg::Sets>))                                   \
  OP(UpdateRecordsets, operation::None, recordsetsArg,                                             \
    (.method = "PUT", .path = "/config-dns/v2/zones/%s/recordsets",                                \
     .segments = {Segment<&R::Zone>}, .statuses = {204}, .debugEntry = "",                         \
     .body = &pointedBody<recordsetsArg, &recordsetsArg::Sets>))                                   \
  OP(ListTsigKeys, TSIGReportResponse, tsigListArg,                                                \
    (.method = "GET", .path = "/config-dns/v2/keys",                                               \
     .query = {QueryBy<&tsigListValue<&TSIGQueryString::ContractIds>>("contractIds"),              \
               QueryBy<&tsigListValue<&TSIGQueryString::Search>>("search"),                        \
               QueryBy<&tsigListValue<&TSIGQueryString::SortBy>>("sortBy"),                        \
               QueryBy<&tsigListValue<&TSIGQueryString::Gid>>("gid")},                             \
     .buildName = "ListTsigKeyss", .words = " ListTsigKeys"))                                      \
  OP(GetTsigKeyZones, ZoneNameListResponse, tsigKeyArg,                                            \
    (.method = "POST", .path = "/config-dns/v2/keys/used-by", .debugEntry = "",                    \
     .body = &pointedBody<tsigKeyArg, &tsigKeyArg::Key>))                                          \
  OP(GetTsigKeyAliases, ZoneNameListResponse, zoneArg,                                             \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/key/used-by",                               \
     .segments = {Segment<&R::Zone>}))                                                             \
  OP(TsigKeyBulkUpdate, operation::None, tsigBulkArg,                                              \
    (.method = "POST", .path = "/config-dns/v2/keys/bulk-update", .statuses = {204},               \
     .debugEntry = "", .body = &pointedBody<tsigBulkArg, &tsigBulkArg::Bulk>))                     \
  OP(GetTsigKey, TSIGKeyResponse, zoneArg,                                                         \
    (.method = "GET", .path = "/config-dns/v2/zones/%s/key", .segments = {Segment<&R::Zone>}))     \
  OP(DeleteTsigKey, operation::None, zoneArg,                                                      \
    (.method = "DELETE", .path = "/config-dns/v2/zones/%s/key", .segments = {Segment<&R::Zone>},   \
     .statuses = {204}))                                                                           \
  OP(UpdateTsigKey, operation::None, tsigKeyArg,                                                   \
    (.method = "PUT", .path = "/config-dns/v2/zones/%s/key", .segments = {Segment<&R::Zone>},      \
     .statuses = {204}, .debugEntry = "", .body = &pointedBody<tsigKeyArg, &tsigKeyArg::Key>))
// clang-format on

namespace ops {
// Turns the table into one named row per operation, which the client's methods pass to the
// executor as ops::Name::row. A new operation needs an entry in the table and a method that runs
// it with the same response and request types. The rows with an empty debugEntry belong to methods
// that log the operation's name themselves, before their checks, so that a refused call leaves an
// entry as well.
DNS_OPERATIONS(OPERATION_NAMED_ROW)
}  // namespace ops

// The body of CreateZone and UpdateZone: the fields that the zone's type keeps, each written
// even when empty, as one object with sorted keys.
base::Result<std::map<std::string, base::json::RawMessage>> filterZoneCreate(
    const ZoneCreate& zone) {
  // The upper-case form is used only for choosing the fields; the body carries the type as the
  // caller wrote it. For `secondary` the SECONDARY fields are chosen and `secondary` is sent.
  const std::string t = base::strcase::ToUpper(zone.Type);
  std::map<std::string, base::json::RawMessage> out;
  base::error err;
  // Remembers the first failure and turns every later call into a no-op, so the list of fields
  // below needs no check after each line and the first error is the one reported.
  auto put = [&](const char* key, const auto& value) {
    if (err) return;
    auto [text, merr] = base::json::Marshal(value);
    if (merr) {
      err = merr;
      return;
    }
    out[key] = base::json::RawMessage(std::move(text));
  };
  // Which keys appear depends on the type. PRIMARY gets seven: zone, type, comment, the two
  // signing fields, endCustomerId and contractId. SECONDARY adds masters and tsigKey, which makes
  // nine. ALIAS has no signing fields but a target, which makes six. The order of the calls does
  // not matter, since the map sorts its keys.
  put("zone", zone.Zone);
  put("type", zone.Type);
  if (t == "SECONDARY") put("masters", zone.Masters);
  put("comment", zone.Comment);
  if (t != "ALIAS") {
    put("signAndServe", zone.SignAndServe);
    put("signAndServeAlgorithm", zone.SignAndServeAlgorithm);
  }
  if (t == "SECONDARY") put("tsigKey", zone.TsigKey);
  if (t == "ALIAS") put("target", zone.Target);
  put("endCustomerId", zone.EndCustomerID);
  put("contractId", zone.ContractID);
  // A partly filled map is never handed out: after a failure the caller gets an empty one with the
  // error.
  if (err) return {{}, err};
  return {std::move(out), nullptr};
}

// Every request operation's name in a debug entry, the way the executor writes it.
void logName(session::Session& sess, const base::Context& ctx, const char* name) {
  sess.Log(ctx).Debug(name);
}

// Apart from the session and the executor it has no state of its own, and the locks live outside
// it. A typical method logs its name, checks its arguments, packs them into a small request struct
// and runs that against a row. Several of those structs hold pointers to the caller's arguments,
// so they must not outlive the call.
class client final : public DNS {
 public:
  // The executor is built from the member sess_ and not from the parameter, which has been moved
  // from by then. This depends on sess_ being declared before exec_.
  explicit client(std::shared_ptr<session::Session> sess)
      : sess_(std::move(sess)), exec_(sess_, clientStyle) {}

  base::Result<BulkZonesResponse> CreateBulkZones(const base::Context& ctx,
                                                  const BulkZonesCreate& zones,
                                                  ZoneQueryString query) override {
    // The zones travel by pointer to avoid a copy. The row always names contractId in its query,
    // but gid only if the group is set.
    return exec_.Run<BulkZonesResponse>(ctx, ops::CreateBulkZones::row,
                                        bulkCreateArg{&zones, query.Contract, query.Group});
  }

  base::error CreateRecord(const base::Context& ctx, const RecordBody& record,
                           const std::string& zone, Flags flags) override {
    // The format text makes recordWrite log the whole record as well as the operation's name.
    return recordWrite(ctx, ops::CreateRecord::row, "CreateRecord", "DNS Lib Create Record: [%v]",
                       record, zone, flags);
  }
  base::error UpdateRecord(const base::Context& ctx, const RecordBody& record,
                           const std::string& zone, Flags flags) override {
    return recordWrite(ctx, ops::UpdateRecord::row, "UpdateRecord", "DNS Lib Update Record: [%v]",
                       record, zone, flags);
  }
  base::error DeleteRecord(const base::Context& ctx, const RecordBody& record,
                           const std::string& zone, Flags flags) override {
    // The null format means that only the name is logged; the record's content is not.
    return recordWrite(ctx, ops::DeleteRecord::row, "DeleteRecord", nullptr, record, zone, flags);
  }

  base::error CreateRecordsets(const base::Context& ctx, const Recordsets& sets,
                               const std::string& zone, Flags flags) override {
    return recordsetsWrite(ctx, ops::CreateRecordsets::row, sets, zone, flags);
  }
  base::error UpdateRecordsets(const base::Context& ctx, const Recordsets& sets,
                               const std::string& zone, Flags flags) override {
    return recordsetsWrite(ctx, ops::UpdateRecordsets::row, sets, zone, flags);
  }

  base::error CreateZone(const base::Context& ctx, const ZoneCreate& zone, ZoneQueryString query,
                         Flags flags) override {
    // Taken before the checks and kept to the end, so the validation, the request and the closing
    // of idle connections form one unit with respect to other zone writes. ValidateZone is called
    // under this lock and therefore must not take it.
    std::lock_guard lock(zoneWriteLock);
    logName(*sess_, ctx, "Zone Create");
    // Has to come before filterZoneCreate, which silently leaves out fields that do not fit the
    // type. A PRIMARY zone with a target is refused here; without this check its target would just
    // vanish from the body.
    if (auto err = ValidateZone(ctx, zone)) return err;
    auto [body, berr] = filterZoneCreate(zone);
    if (berr) return base::Errorf("failed to generate request body: %w", berr);
    zoneWriteArg arg{zone.Zone, query.Contract, query.Group, std::move(body)};
    // The created zone in the response is dropped, so Run gives just the error, without a result
    // to unpack.
    if (auto err = exec_.Run<operation::Dropped<ZoneResponse>>(ctx, ops::CreateZone::row, arg)) {
      return err;
    }
    // Reached only after the zone has been created. A true flag closes the session's idle
    // connections, so later requests cannot reuse one of them; without flags nothing is closed.
    // The type is compared in upper case, as in ValidateZone, so `primary` counts as well.
    if (base::strcase::ToUpper(zone.Type) == "PRIMARY") {
      for (bool close : flags) {
        if (!close) continue;
        sess_->Log(ctx).Info("Clearing Idle Connections");
        sess_->Client().CloseIdleConnections();
      }
    }
    return nullptr;
  }

  base::Result<BulkZonesResponse> DeleteBulkZones(const base::Context& ctx,
                                                  const ZoneNameListResponse& zones,
                                                  Flags flags) override {
    // Starts without a value so that a call without flags sends no bypassSafetyChecks at all. If
    // flags are given, the first one decides, and false is sent explicitly.
    bulkDeleteArg arg{&zones, std::nullopt};
    if (flags.size() > 0) arg.Bypass = *flags.begin();
    return exec_.Run<BulkZonesResponse>(ctx, ops::DeleteBulkZones::row, arg);
  }

  base::error DeleteTsigKey(const base::Context& ctx, const std::string& zone) override {
    return exec_.Run<operation::None>(ctx, ops::DeleteTsigKey::row, zoneArg{zone}).err;
  }

  base::error DeleteZone(const base::Context& ctx, const ZoneCreate& zone,
                         ZoneQueryString) override {
    std::lock_guard lock(zoneWriteLock);
    logName(*sess_, ctx, "Zone Delete");
    // An empty name would leave the last path segment empty and the request would no longer
    // address a zone, so it is refused before anything is sent.
    if (zone.Zone.empty()) return base::New("Zone name missing");
    // The row lists 404 next to 204 as an expected status, so deleting a zone that is already gone
    // is not an error. This lets a caller repeat a delete. The query argument of this method is
    // not used.
    return exec_.Run<operation::None>(ctx, ops::DeleteZone::row, zoneArg{zone.Zone}).err;
  }

  std::string FullIPv6(const base::Context& ctx, std::span<const uint8_t> ip) override {
    logName(*sess_, ctx, "FullIPv6");
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function. The same holds for PadCoordinates, ParseRData and ProcessRdata below.
    return dns::FullIPv6(ip);
  }

  base::Result<AuthorityResponse> GetAuthorities(const base::Context& ctx,
                                                 const std::string& contractIDs) override {
    logName(*sess_, ctx, "GetAuthorities");
    if (contractIDs.empty()) {
      // Wrapping with %w keeps ErrMissingArgument recognizable to the caller behind the longer
      // text.
      return {{}, base::Errorf("%w: GetAuthorities reqs valid contractId", ErrMissingArgument)};
    }
    return exec_.Run<AuthorityResponse>(ctx, ops::GetAuthorities::row, contractsArg{contractIDs});
  }

  base::Result<BulkCreateResultResponse> GetBulkZoneCreateResult(
      const base::Context& ctx, const std::string& requestID) override {
    return exec_.Run<BulkCreateResultResponse>(ctx, ops::GetBulkZoneCreateResult::row,
                                               requestIDArg{requestID});
  }
  base::Result<BulkStatusResponse> GetBulkZoneCreateStatus(const base::Context& ctx,
                                                           const std::string& requestID) override {
    return exec_.Run<BulkStatusResponse>(ctx, ops::GetBulkZoneCreateStatus::row,
                                         requestIDArg{requestID});
  }
  base::Result<BulkDeleteResultResponse> GetBulkZoneDeleteResult(
      const base::Context& ctx, const std::string& requestID) override {
    return exec_.Run<BulkDeleteResultResponse>(ctx, ops::GetBulkZoneDeleteResult::row,
                                               requestIDArg{requestID});
  }
  base::Result<BulkStatusResponse> GetBulkZoneDeleteStatus(const base::Context& ctx,
                                                           const std::string& requestID) override {
    return exec_.Run<BulkStatusResponse>(ctx, ops::GetBulkZoneDeleteStatus::row,
                                         requestIDArg{requestID});
  }

  base::Result<ChangeListResponse> GetChangeList(const base::Context& ctx,
                                                 const std::string& zone) override {
    return exec_.Run<ChangeListResponse>(ctx, ops::GetChangeList::row, zoneArg{zone});
  }

  base::Result<std::string> GetMasterZoneFile(const base::Context& ctx,
                                              const std::string& zone) override {
    std::string file;
    // The response text arrives in `file` through the pointer, not through the result of Run, so
    // `file` has to outlive the call. The middle member is the text to upload and stays empty for
    // a download.
    zoneFileArg arg{zone, "", &file};
    if (auto err = exec_.Run<operation::None>(ctx, ops::GetMasterZoneFile::row, arg).err) {
      return {{}, err};
    }
    return {std::move(file), nullptr};
  }

  base::Result<std::vector<std::string>> GetNameServerRecordList(
      const base::Context& ctx, const std::string& contractIDs) override {
    logName(*sess_, ctx, "GetNameServerRecordList");
    // Checked here as well as in GetAuthorities, so with no contract the call ends before the
    // nested one starts.
    if (contractIDs.empty()) {
      return {{}, base::Errorf("%w: GetAuthorities reqs valid contractId", ErrMissingArgument)};
    }
    auto [authorities, err] = GetAuthorities(ctx, contractIDs);
    if (err) return {{}, err};
    std::vector<std::string> out;
    for (const auto& contract : authorities.Contracts) {
      // Joins the name servers of the contracts in the order of the response and does not remove
      // duplicates: {a, b} and {b, c} give a, b, b, c.
      out.insert(out.end(), contract.Authorities.begin(), contract.Authorities.end());
    }
    return {std::move(out), nullptr};
  }

  base::Result<std::vector<std::string>> GetRdata(const base::Context& ctx, const std::string& zone,
                                                  const std::string& name,
                                                  const std::string& recordType) override {
    logName(*sess_, ctx, "GetRdata");
    // Narrows the request by type only, since GetRecordList does not use the name it is given. The
    // answer can therefore hold sets of other names in the zone.
    auto [sets, err] = GetRecordList(ctx, zone, name, recordType);
    if (err) return {{}, err};
    std::vector<std::string> out;
    for (const auto& set : sets.Recordsets) {
      // This is where the name is applied. The comparison is exact, letter case and a trailing dot
      // included, so the caller has to spell the name as the service returns it. If nothing
      // matches, the result is an empty list without an error.
      if (set.Name != name) continue;
      for (auto& text : dns::ProcessRdata(set.Rdata, recordType)) out.push_back(std::move(text));
    }
    return {std::move(out), nullptr};
  }

  base::Result<RecordBody> GetRecord(const base::Context& ctx, const std::string& zone,
                                     const std::string& name,
                                     const std::string& recordType) override {
    // No record is attached: the row is a GET without a body and only uses the three path
    // segments.
    return exec_.Run<RecordBody>(ctx, ops::GetRecord::row,
                                 recordArg{zone, name, recordType, nullptr});
  }

  base::Result<RecordSetResponse> GetRecordList(const base::Context& ctx, const std::string& zone,
                                                const std::string&,
                                                const std::string& recordType) override {
    // ShowAll is not set here and keeps the default of recordListArg; the row sends it along with
    // the type.
    return exec_.Run<RecordSetResponse>(ctx, ops::GetRecordList::row,
                                        recordListArg{zone, recordType});
  }

  base::Result<RecordSetResponse> GetRecordsets(
      const base::Context& ctx, const std::string& zone,
      std::initializer_list<RecordsetQueryArgs> query) override {
    // The list stands in for an optional argument, so it may hold at most one element. With more,
    // the call ends before it reaches the executor, and the name is logged here for that reason.
    if (query.size() > 1) {
      logName(*sess_, ctx, "GetRecordsets");
      return {{}, base::New("invalid arguments GetRecordsets QueryArgs")};
    }
    // Without a query record every DNS_RQ value reports that it is absent, and the request goes
    // out with no parameters.
    recordsetsQueryArg arg{zone, std::nullopt};
    if (query.size() == 1) arg.Query = *query.begin();
    return exec_.Run<RecordSetResponse>(ctx, ops::GetRecordsets::row, arg);
  }

  base::Result<TSIGKeyResponse> GetTsigKey(const base::Context& ctx,
                                           const std::string& zone) override {
    return exec_.Run<TSIGKeyResponse>(ctx, ops::GetTsigKey::row, zoneArg{zone});
  }
  base::Result<ZoneNameListResponse> GetTsigKeyAliases(const base::Context& ctx,
                                                       const std::string& zone) override {
    return exec_.Run<ZoneNameListResponse>(ctx, ops::GetTsigKeyAliases::row, zoneArg{zone});
  }
  base::Result<ZoneNameListResponse> GetTsigKeyZones(const base::Context& ctx,
                                                     const TSIGKey& key) override {
    logName(*sess_, ctx, "GetTsigKeyZones");
    // An invalid key is refused locally and never sent.
    if (auto err = key.Validate()) return {{}, err};
    // The zone stays empty because this row's path has no zone segment; the key in the body is
    // what selects the zones.
    return exec_.Run<ZoneNameListResponse>(ctx, ops::GetTsigKeyZones::row, tsigKeyArg{"", &key});
  }

  base::Result<ZoneResponse> GetZone(const base::Context& ctx, const std::string& zone) override {
    return exec_.Run<ZoneResponse>(ctx, ops::GetZone::row, zoneArg{zone});
  }
  base::Result<ZoneNameTypesResponse> GetZoneNameTypes(const base::Context& ctx,
                                                       const std::string& recordName,
                                                       const std::string& zone) override {
    // The method takes the record name first, while the request struct takes the zone first. Both
    // are strings, so the compiler would not notice if they were swapped.
    return exec_.Run<ZoneNameTypesResponse>(ctx, ops::GetZoneNameTypes::row,
                                            zoneNameArg{zone, recordName});
  }
  base::Result<ZoneNamesResponse> GetZoneNames(const base::Context& ctx,
                                               const std::string& zone) override {
    return exec_.Run<ZoneNamesResponse>(ctx, ops::GetZoneNames::row, zoneArg{zone});
  }

  base::Result<TSIGReportResponse> ListTsigKeys(const base::Context& ctx,
                                                const TSIGQueryString& query) override {
    // The request keeps only the address of the query, which is valid because the caller's object
    // lives until this call returns.
    return exec_.Run<TSIGReportResponse>(ctx, ops::ListTsigKeys::row, tsigListArg{&query});
  }

  base::Result<ZoneListResponse> ListZones(
      const base::Context& ctx, std::initializer_list<ZoneListQueryArgs> query) override {
    // Accepts at most one query record, by the same rule as GetRecordsets.
    if (query.size() > 1) {
      logName(*sess_, ctx, "ListZones");
      return {{}, base::New("ListZones QueryArgs invalid")};
    }
    zoneListArg arg;
    if (query.size() == 1) arg.Query = *query.begin();
    return exec_.Run<ZoneListResponse>(ctx, ops::ListZones::row, arg);
  }

  AuthorityResponse NewAuthorityResponse(const base::Context& ctx, const std::string&) override {
    logName(*sess_, ctx, "NewAuthorityResponse");
    // The New... methods send no request. They return a value with default fields, or with just
    // the arguments filled in, so that callers can complete it.
    return {};
  }
  ChangeListResponse NewChangeListResponse(const base::Context& ctx,
                                           const std::string& zone) override {
    logName(*sess_, ctx, "NewChangeListResponse");
    return {.Zone = zone};
  }
  RecordBody NewRecordBody(const base::Context& ctx, RecordBody record) override {
    logName(*sess_, ctx, "NewRecordBody");
    // Only the name is carried over. The type, TTL, target and other fields of the argument are
    // not, so the caller has to set them on the result.
    return {.Name = std::move(record.Name)};
  }
  RecordSetResponse NewRecordSetResponse(const base::Context&, const std::string&) override {
    return {};
  }
  TSIGKey NewTsigKey(const base::Context& ctx, const std::string& name) override {
    logName(*sess_, ctx, "NewTsigKey");
    return {.Name = name};
  }
  TSIGQueryString NewTsigQueryString(const base::Context& ctx) override {
    logName(*sess_, ctx, "NewTsigQueryString");
    return {};
  }
  ZoneCreate NewZone(const base::Context& ctx, ZoneCreate zone) override {
    logName(*sess_, ctx, "NewZone");
    sess_->Log(ctx).Debugf("Created zone: %v", zone);
    // Unlike NewRecordBody, this hands back the argument with all its fields. Nothing is validated
    // here; that happens in CreateZone and UpdateZone.
    return zone;
  }
  ZoneQueryString NewZoneQueryString(const base::Context& ctx, const std::string& contract,
                                     const std::string& group) override {
    logName(*sess_, ctx, "NewZoneQueryString");
    return {contract, group};
  }
  ZoneResponse NewZoneResponse(const base::Context& ctx, const std::string& zone) override {
    logName(*sess_, ctx, "NewZoneResponse");
    return {.Zone = zone};
  }

  std::string PadCoordinates(const base::Context& ctx, const std::string& loc) override {
    logName(*sess_, ctx, "PadCoordinates");
    return dns::PadCoordinates(loc);
  }
  AttrMap ParseRData(const base::Context& ctx, const std::string& recordType,
                     const std::vector<std::string>& rdata) override {
    logName(*sess_, ctx, "ParseRData");
    return dns::ParseRData(recordType, rdata);
  }
  std::vector<std::string> ProcessRdata(const base::Context& ctx,
                                        const std::vector<std::string>& rdata,
                                        const std::string& recordType) override {
    logName(*sess_, ctx, "ProcessRdata");
    return dns::ProcessRdata(rdata, recordType);
  }

  base::error PostMasterZoneFile(const base::Context& ctx, const std::string& zone,
                                 const std::string& file) override {
    // Out is null because an upload has nothing to hand back. The file goes out as raw text with
    // the content type text/dns, not as JSON.
    return exec_
        .Run<operation::None>(ctx, ops::PostMasterZoneFile::row, zoneFileArg{zone, file, nullptr})
        .err;
  }

  std::optional<AttrMap> RecordToMap(const base::Context& ctx, const RecordBody& record) override {
    logName(*sess_, ctx, "RecordToMap");
    // An invalid record gives no map at all, not a partial one. The reason goes only to the log,
    // so the caller sees just the missing value.
    if (auto err = record.Validate()) {
      sess_->Log(ctx).Error("Record to map failed. " + err->Text());
      return std::nullopt;
    }
    // The keys are part of the contract with callers, who look the values up by these exact
    // lower-case names, `recordtype` included.
    return AttrMap{{"name", record.Name},
                   {"ttl", record.TTL},
                   {"recordtype", record.RecordType},
                   {"active", record.Active},
                   {"target", record.Target}};
  }

  base::error SaveChangelist(const base::Context& ctx, const ZoneCreate& zone) override {
    // Shares the lock of the zone writes, so a changelist is not saved while another thread of
    // this process creates, changes or deletes a zone.
    std::lock_guard lock(zoneWriteLock);
    // Only the zone's name is used from the argument. Here it goes into the query, while
    // SubmitChangelist puts it into the path.
    return exec_.Run<operation::None>(ctx, ops::SaveChangelist::row, changeListArg{zone.Zone, ""})
        .err;
  }
  base::error SubmitChangelist(const base::Context& ctx, const ZoneCreate& zone) override {
    // The lock covers this one request. It is released between a save and a submit, so a caller
    // that needs the two to follow each other directly has to arrange that itself.
    std::lock_guard lock(zoneWriteLock);
    return exec_.Run<operation::None>(ctx, ops::SubmitChangelist::row, changeListArg{zone.Zone, ""})
        .err;
  }

  base::error TsigKeyBulkUpdate(const base::Context& ctx, const TSIGKeyBulkPost& bulk) override {
    logName(*sess_, ctx, "TsigKeyBulkUpdate");
    // The name has been logged by now, so a refused update still shows up in the log, but no
    // request is made.
    if (auto err = bulk.Validate()) return err;
    return exec_.Run<operation::None>(ctx, ops::TsigKeyBulkUpdate::row, tsigBulkArg{&bulk}).err;
  }

  base::error UpdateTsigKey(const base::Context& ctx, const TSIGKey& key,
                            const std::string& zone) override {
    logName(*sess_, ctx, "UpdateTsigKey");
    if (auto err = key.Validate()) return err;
    // The zone selects the key through the path, and the new key is the body, read through the
    // pointer to the caller's object.
    return exec_.Run<operation::None>(ctx, ops::UpdateTsigKey::row, tsigKeyArg{zone, &key}).err;
  }

  base::error UpdateZone(const base::Context& ctx, const ZoneCreate& zone,
                         ZoneQueryString) override {
    std::lock_guard lock(zoneWriteLock);
    logName(*sess_, ctx, "Zone Update");
    if (auto err = ValidateZone(ctx, zone)) return err;
    auto [body, berr] = filterZoneCreate(zone);
    if (berr) return base::Errorf("failed to generate request body: %w", berr);
    // Contract and group stay empty because the UpdateZone row has no query parameters; the
    // method's own query argument is unused. The contract still reaches the service as contractId
    // in the body.
    zoneWriteArg arg{zone.Zone, "", "", std::move(body)};
    // Run's value is itself the error, because the row drops the returned zone.
    return exec_.Run<operation::Dropped<ZoneResponse>>(ctx, ops::UpdateZone::row, arg);
  }

  // Checks the combination of fields against the zone's type without sending anything and returns
  // the first violation. It takes no lock, so CreateZone and UpdateZone can call it while holding
  // theirs.
  base::error ValidateZone(const base::Context& ctx, const ZoneCreate& zone) override {
    logName(*sess_, ctx, "ValidateZone");
    if (zone.Zone.empty()) return base::New("Zone name is required");
    // Lets callers write the type in any letter case: `Alias` and `ALIAS` are checked alike, and
    // the messages below show the upper-case form.
    const std::string t = base::strcase::ToUpper(zone.Type);
    if (t != "PRIMARY" && t != "SECONDARY" && t != "ALIAS") return base::New("Invalid zone type");
    // Placed before the ALIAS branch so that it covers PRIMARY and ALIAS with a single test.
    if (t != "SECONDARY" && zone.TsigKey) {
      return base::Errorf("TsigKey is invalid for %s zone type", t);
    }
    // An alias takes its content from its target, so the target is mandatory and settings for
    // masters or signing are refused. filterZoneCreate would leave those out of the body, and the
    // error tells the caller instead of losing them.
    if (t == "ALIAS") {
      if (zone.Target.empty()) return base::New("Target is required for Alias zone type");
      if (!zone.Masters.empty()) return base::New("Masters is invalid for Alias zone type");
      if (zone.SignAndServe) return base::New("SignAndServe is invalid for Alias zone type");
      if (!zone.SignAndServeAlgorithm.empty()) {
        return base::New("SignAndServeAlgorithm is invalid for Alias zone type");
      }
      // Returning here is required: the next test refuses any target, which an alias must have.
      return nullptr;
    }
    // Only PRIMARY and SECONDARY get this far.
    if (!zone.Target.empty()) return base::Errorf("Target is invalid for %s zone type", t);
    if (t == "PRIMARY" && !zone.Masters.empty()) {
      return base::New("Masters is invalid for Primary zone type");
    }
    return nullptr;
  }

  // These three pass straight through to the session, so code that uses them through the client
  // shares its HTTP client, log and signing.
  session::HTTPClient& Client() override { return sess_->Client(); }
  base::log::Logger Log(const base::Context& ctx) override { return sess_->Log(ctx); }
  base::error Sign(session::Request& request) override { return sess_->Sign(request); }

 private:
  // The common path of the three record writes: optional lock, log, validation, request. The
  // record supplies the name and type for the path, and for a create or update it is the body too.
  base::error recordWrite(const base::Context& ctx, const operation::Row& row, const char* name,
                          const char* logged, const RecordBody& record, const std::string& zone,
                          Flags flags) {
    // Created unlocked so that locking can depend on the flags. The destructor releases the mutex
    // only if it was really taken, which makes each early return below correct in both cases.
    std::unique_lock<std::mutex> lock(recordWriteLock, std::defer_lock);
    if (localLock(flags)) lock.lock();
    auto log = sess_->Log(ctx);
    log.Debug(name);
    // The format arrives as a parameter and is not a constant at compile time, hence
    // RuntimeFormat. The record is logged before it is validated, so a refused one can be found in
    // the log.
    if (logged) log.Debugf(base::RuntimeFormat(logged), record);
    if (auto err = record.Validate()) {
      log.Error("Record content not valid: " + err->Text());
      return base::Errorf("Record content not valid. [%w]", err);
    }
    recordArg arg{zone, record.Name, record.RecordType, &record};
    // The response type is a template argument and has to be fixed at compile time, while the row
    // is only known at run time, so the row's address selects the branch. Create and update drop a
    // returned record, and delete expects none. Comparing addresses works because callers pass the
    // row objects themselves; a copy of a row would fall through to the delete branch.
    if (&row == &ops::CreateRecord::row || &row == &ops::UpdateRecord::row) {
      return exec_.Run<operation::Dropped<RecordBody>>(ctx, row, arg);
    }
    return exec_.Run<operation::None>(ctx, row, arg).err;
  }

  // Follows the pattern of recordWrite with its own lock. Both rows have the response type None,
  // so no branch is needed, and the name for the log comes from the row.
  base::error recordsetsWrite(const base::Context& ctx, const operation::Row& row,
                              const Recordsets& sets, const std::string& zone, Flags flags) {
    std::unique_lock<std::mutex> lock(recordsetWriteLock, std::defer_lock);
    if (localLock(flags)) lock.lock();
    logName(*sess_, ctx, row.name);
    // The whole batch is validated before the request, so one invalid set keeps all of them from
    // being sent.
    if (auto err = sets.Validate()) return err;
    return exec_.Run<operation::None>(ctx, row, recordsetsArg{zone, &sets}).err;
  }

  std::shared_ptr<session::Session> sess_;
  operation::Executor exec_;
};

}  // namespace

// Each call makes a new client, but clients made here still wait for one another in zone writes
// because the locks belong to the process. The client keeps a share of the session, so the session
// lives at least as long as the client.
std::shared_ptr<DNS> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<client>(std::move(sess));
}

}  // namespace dns
