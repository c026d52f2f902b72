/*
 * Implements the ZDR client that reads and changes domains, datacenters, properties, resources and
 * maps under /config-zdr/v1. A public method packs its arguments into a small request struct,
 * picks the matching row from ops and passes both to run, where the executor turns them into an
 * HTTP call and a typed result. Saves of domains and of the object family validate the record
 * first, so a bad one returns before a request is made. The helpers then cut a reply down to its
 * items or its status. Client objects hold just an executor; what they share across the process is
 * a set of locks that guards the creation of default datacenters. The last part walks a domain's
 * raw JSON and collects the names of fields that are null.
 */
#include <functional>
#include <iterator>
#include <mutex>
#include <string_view>
#include <utility>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/dump.h"
#include "apiclient/pkg/zdr/zdr.h"
#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "base/utf8/utf8.h"

namespace zdr {

namespace {

// Serves both as the Accept header and as the content type of the rows that set one, so changing
// it moves replies and request bodies together.
constexpr const char* kMediaType = "application/vnd.config-zdr.v1.4+json";

// Checks name no operation, so no row runs one: the methods check before they run a row. A
// refusal is the Error record itself, and one whose body cannot be read is logged.
constexpr operation::Style zdrStyle{
    .bareRefusal = true,
    .structValidation = &ErrStructValidation,
    .problemLogged = &operation::LoggedProblem<Error, &Error::StatusCode>,
    .buildFailure = "failed to create %s request: %w",
    .execFailure = "%s request failed: %w",
};

// What the rows read their path, query and body from.
struct inDomain {
  // A view, not a copy: the string behind it must live until the row has run. ListDomains leaves
  // it empty because its path has no segment to fill.
  std::string_view Domain;
};
// Filled by position, domain first, while the public methods take the name first. Both members
// have the same type, so swapped arguments would still compile and would exchange the two path
// segments.
struct inObject {
  std::string_view Domain;
  std::string_view Name;
};
// Domain comes first here too, the reverse of GetDatacenter's parameters.
struct inDatacenterID {
  std::string_view Domain;
  int32_t ID = 0;
};
// Shared by create, update and delete of the object family. Record is borrowed for the body, and
// Name repeats the record's own name so that a row can use it as a path segment. The delete rows
// set no body, so there the record serves only validation, before the row runs.
template <class T>
struct inSave {
  const T* Record;
  std::string_view Domain;
  std::string_view Name;
};
// ID repeats the record's DatacenterId for the paths of update and delete. The create row has no
// ID segment, so there the number travels only within the record.
struct inDatacenter {
  const Datacenter* Record;
  std::string_view Domain;
  int32_t ID = 0;
};
// Name repeats the record's name because the update row needs it in the path; the create row posts
// to the collection and leaves it unread. Query is borrowed and searched by prefixedQuery.
struct inDomainSave {
  const Domain* Record;
  std::string_view Name;
  const QueryArgs* Query;
};
// Suffix is the last path segment and tells the platform which default datacenter to make;
// createDefaultDC chooses it from the numeric id.
struct inDefaultDatacenter {
  std::string_view Domain;
  std::string_view Suffix;
};

// The platform refuses to create a default datacenter that exists, so the read and the creation
// for one domain run one call at a time in the process (Terraform creates a domain's maps
// together). Domains are spread over a fixed set of locks; two that share one only wait for
// each other's short check.
constinit std::mutex defaultDatacenterLocks[32];
// Equal domain names give the same mutex for the life of the process, whichever client object
// asks. The reference stays valid because the array has static storage.
std::mutex& defaultDatacenterLock(std::string_view domain) {
  // The remainder keeps the index inside the array: with 32 locks, a hash of 70 picks slot 6.
  return defaultDatacenterLocks[std::hash<std::string_view>{}(domain) %
                                std::size(defaultDatacenterLocks)];
}

// The row hands over its request as an untyped pointer, so the cast is right only if Req is the
// struct the row was declared with. The rows keep to this by writing recordBody<R>.
template <class Req>
void recordBody(const void* req, operation::Body& b) {
  b.Refer(*static_cast<const Req*>(req)->Record);
}

// A query argument without its identifier prefix (once, at the very start).
template <operation::Label Key, operation::Label Prefix>
bool prefixedQuery(const inDomainSave& req, std::string& out) {
  // An argument that was not given returns false and leaves out untouched, which keeps it distinct
  // from one given with an empty value.
  auto it = req.Query->find(Key.text);
  if (it == req.Query->end()) return false;
  std::string_view v = it->second;
  std::string_view prefix = Prefix.text;
  // Only one leading prefix goes: with "ctr_", "ctr_C-1" becomes "C-1", "ctr_ctr_1" becomes
  // "ctr_1", and "C-1" passes unchanged. Callers may therefore give the identifier in either form.
  if (v.starts_with(prefix)) v.remove_prefix(prefix.size());
  out = std::string(v);
  return true;
}

// The default datacenter's body is one JSON value, the empty text.
std::string emptyJSONText(const inDefaultDatacenter&) {
  return {};
}

}  // namespace

// clang-format off
// The rows: list and get name themselves in their failures; the saves and deletes the record.
#define ZDR_OBJECT_ROWS(Word, Stem, Plural, Path, DeleteBuild)                                           \
  OPERATION_NAMED_ROW(List##Plural, Word##List, inDomain,                                          \
    (.method = "GET", .path = "/config-zdr/v1/domains/%s/" Path,                                 \
     .segments = {Segment<&R::Domain>}))                                                         \
  OPERATION_NAMED_ROW(Get##Stem, Word, inObject,                                                 \
    (.method = "GET", .path = "/config-zdr/v1/domains/%s/" Path "/%s",                           \
     .segments = {Segment<&R::Domain>, Segment<&R::Name>}))                                      \
  OPERATION_NAMED_ROW(Create##Stem, Word##Response, inSave<Word>,                                \
    (.method = "PUT", .path = "/config-zdr/v1/domains/%s/" Path "/%s",                           \
     .segments = {Segment<&R::Domain>, Segment<&R::Name>}, .statuses = {200, 201},               \
     .contentType = kMediaType, .debugEntry = "", .body = &recordBody<R>, .buildName = #Word,    \
     .words = #Word))     \
  OPERATION_NAMED_ROW(Update##Stem, Word##Response, inSave<Word>,                                \
    (.method = "PUT", .path = "/config-zdr/v1/domains/%s/" Path "/%s",                           \
     .segments = {Segment<&R::Domain>, Segment<&R::Name>}, .statuses = {200, 201},               \
     .contentType = kMediaType, .debugEntry = "", .body = &recordBody<R>, .buildName = #Word,    \
     .words = #Word))     \
  OPERATION_NAMED_ROW(Delete##Stem, ResponseBody, inSave<Word>,                                  \
    (.method = "DELETE", .path = "/config-zdr/v1/domains/%s/" Path "/%s",                        \
     .segments = {Segment<&R::Domain>, Segment<&R::Name>}, .contentType = kMediaType,           \
     .debugEntry = "", .buildName = DeleteBuild, .words = #Word))

namespace ops {

// Each row lists as many segments as its path has %s, in the same order: domain "example.com" and
// ID 7 give /config-zdr/v1/domains/example.com/datacenters/7. Keep the two in step when editing a
// path. A row that writes to the platform names the statuses it accepts where a creation may
// answer 201. GetDomain and NullFieldMap read the same address, but the second decodes into a raw
// object map, where a null field can still be told from an absent one.
OPERATION_NAMED_ROW(ListDomains, DomainsList, inDomain,
  (.method = "GET", .path = "/config-zdr/v1/domains"))
OPERATION_NAMED_ROW(GetDomain, Domain, inDomain,
  (.method = "GET", .path = "/config-zdr/v1/domains/%s", .segments = {Segment<&R::Domain>}))
OPERATION_NAMED_ROW(CreateDomain, DomainResponse, inDomainSave,
  (.method = "POST", .path = "/config-zdr/v1/domains/",
   .query = {QueryBy<&prefixedQuery<"contractId", "ctr_">>("contractId"),
             QueryBy<&prefixedQuery<"gid", "grp_">>("gid")},
   .statuses = {200, 201}, .contentType = kMediaType, .debugEntry = "", .body = &recordBody<R>,
   .words = "Domain"))
OPERATION_NAMED_ROW(UpdateDomain, DomainResponse, inDomainSave,
  (.method = "PUT", .path = "/config-zdr/v1/domains/%s", .segments = {Segment<&R::Name>},
   .query = {QueryBy<&prefixedQuery<"contractId", "ctr_">>("contractId"),
             QueryBy<&prefixedQuery<"gid", "grp_">>("gid")},
   .statuses = {200, 201}, .contentType = kMediaType, .debugEntry = "", .body = &recordBody<R>,
   .words = "Domain"))
OPERATION_NAMED_ROW(DeleteDomain, ResponseBody, inDomain,
  (.method = "DELETE", .path = "/config-zdr/v1/domains/%s", .segments = {Segment<&R::Domain>},
   .contentType = kMediaType, .words = "Delete Domain"))
OPERATION_NAMED_ROW(GetDomainStatus, ResponseStatus, inDomain,
  (.method = "GET", .path = "/config-zdr/v1/domains/%s/status/current",
   .segments = {Segment<&R::Domain>}))
OPERATION_NAMED_ROW(NullFieldMap, ObjectMap, inDomain,
  (.method = "GET", .path = "/config-zdr/v1/domains/%s", .segments = {Segment<&R::Domain>},
   .debugEntry = "", .buildName = "GetDomain", .words = "GetDomain"))

OPERATION_NAMED_ROW(ListDatacenters, DatacenterList, inDomain,
  (.method = "GET", .path = "/config-zdr/v1/domains/%s/datacenters",
   .segments = {Segment<&R::Domain>}))
OPERATION_NAMED_ROW(GetDatacenter, Datacenter, inDatacenterID,
  (.method = "GET", .path = "/config-zdr/v1/domains/%s/datacenters/%s",
   .segments = {Segment<&R::Domain>, Segment<&R::ID>}))
OPERATION_NAMED_ROW(CreateDatacenter, DatacenterResponse, inDatacenter,
  (.method = "POST", .path = "/config-zdr/v1/domains/%s/datacenters",
   .segments = {Segment<&R::Domain>}, .statuses = {201}, .contentType = kMediaType,
   .body = &recordBody<R>, .buildName = "Datacenter", .words = "Datacenter"))
OPERATION_NAMED_ROW(UpdateDatacenter, DatacenterResponse, inDatacenter,
  (.method = "PUT", .path = "/config-zdr/v1/domains/%s/datacenters/%s",
   .segments = {Segment<&R::Domain>, Segment<&R::ID>}, .contentType = kMediaType,
   .body = &recordBody<R>, .buildName = "Update Datacenter", .words = "Datacenter"))
OPERATION_NAMED_ROW(DeleteDatacenter, DatacenterResponse, inDatacenter,
  (.method = "DELETE", .path = "/config-zdr/v1/domains/%s/datacenters/%s",
   .segments = {Segment<&R::Domain>, Segment<&R::ID>}, .contentType = kMediaType,
   .buildName = "Delete Datacenter", .words = "Datacenter"))
// The operation's own entry precedes the read; the creation writes none of its own.
OPERATION_NAMED_ROW(CreateDefaultDatacenter, DatacenterResponse, inDefaultDatacenter,
  (.method = "POST", .path = "/config-zdr/v1/domains/%s/datacenters/%s",
   .segments = {Segment<&R::Domain>, Segment<&R::Suffix>}, .statuses = {201},
   .contentType = kMediaType, .debugEntry = "", .body = MadeBody<&emptyJSONText>,
   .buildName = "Default Datacenter", .words = "Default Datacenter"))

ZDR_OBJECT_ROWS(Property, Property, Properties, "properties", "Property")
ZDR_OBJECT_ROWS(Resource, Resource, Resources, "resources", "Delete")
ZDR_OBJECT_ROWS(AsMap, AsMap, AsMaps, "as-maps", "Delete")
ZDR_OBJECT_ROWS(CidrMap, CidrMap, CidrMaps, "cidr-maps", "Delete")
ZDR_OBJECT_ROWS(GeoMap, GeoMap, GeoMaps, "geographic-maps", "Delete")

}  // namespace ops
// clang-format on
#undef ZDR_OBJECT_ROWS

namespace {

// Items of a list answer (none when the body had no "items").
template <class List, class Item>
base::Result<std::vector<Item>> itemsOf(base::Result<List> r, std::vector<Item> List::*items) {
  // On failure the caller gets an empty vector together with the error, so an empty list means "no
  // items" only when the error is null.
  if (r.err) return {{}, r.err};
  // The member pointer says which field holds the items. The result was taken by value, so its
  // vector can be moved out instead of copied.
  return {std::move(r.value.*items), nullptr};
}

// Reduces a reply to its Status for the methods that return nothing else. It works with any
// envelope type that has a Status member, and a failed call yields no status plus the original
// error.
template <class Envelope>
base::Result<ZDR::Status> statusOf(base::Result<Envelope> r) {
  if (r.err) return {std::nullopt, r.err};
  return {std::move(r.value.Status), nullptr};
}

// "<Word> validation failed. %w" around the record's own message.
template <class T>
base::error checked(const T& record, const char* word, const base::log::Logger* log) {
  // Returns null when the record is valid, which lets callers write the check as an if with an
  // early return.
  base::error err = record.Validate();
  if (!err) return nullptr;
  // The word becomes part of the format string, so it must not contain a percent sign. "Resource"
  // gives "Resource validation failed. " followed by the record's message, and %w keeps that inner
  // error reachable from the wrapped one.
  auto wrapped =
      base::Errorf(base::RuntimeFormat(std::string(word) + " validation failed. %w"), err);
  // A null logger means the failure is returned without a log entry; save uses this for creates
  // and updates.
  if (log) log->Error(wrapped->Text());
  return wrapped;
}

// Declared ahead because NullFieldMap calls both helpers before their definitions, and
// processObjectList also calls itself.
std::string upperFirst(std::string_view key);
NullPerObjectMap processObjectList(const base::json::Value::Array& list);

// Adapts the ZDR interface to the rows. Methods keep no result between calls, and the views and
// pointers they put in request structs refer to the caller's arguments, which outlive the call to
// run.
class zdrClient final : public ZDR {
 public:
  // acceptHeader is static and reads no member, so it can be called here while exec_ is still
  // being built. The session is moved into the executor, and log gets it back from there.
  explicit zdrClient(std::shared_ptr<session::Session> sess)
      : exec_(std::move(sess), zdrStyle, acceptHeader()) {}

  // Domains.
  base::Result<std::vector<DomainItem>> ListDomains(const base::Context& ctx) override {
    return itemsOf(run<DomainsList>(ctx, ops::ListDomains::row, inDomain{}),
                   &DomainsList::DomainItems);
  }
  base::Result<Domain> GetDomain(const base::Context& ctx, const std::string& domain) override {
    return run<Domain>(ctx, ops::GetDomain::row, inDomain{domain});
  }
  base::Result<DomainResponse> CreateDomain(const base::Context& ctx, const Domain& d,
                                            const QueryArgs& query) override {
    // Create returns the whole reply, while UpdateDomain sends the same kind of request and keeps
    // only the status.
    return saveDomain(ctx, ops::CreateDomain::row, d, query);
  }
  base::Result<Status> UpdateDomain(const base::Context& ctx, const Domain& d,
                                    const QueryArgs& query) override {
    return statusOf(saveDomain(ctx, ops::UpdateDomain::row, d, query));
  }
  base::Result<Status> DeleteDomain(const base::Context& ctx, const Domain& d) override {
    // Only the name is used, so the record is neither validated nor sent.
    return statusOf(run<ResponseBody>(ctx, ops::DeleteDomain::row, inDomain{d.Name}));
  }
  base::Result<ResponseStatus> GetDomainStatus(const base::Context& ctx,
                                               const std::string& domain) override {
    return run<ResponseStatus>(ctx, ops::GetDomainStatus::row, inDomain{domain});
  }
  base::Result<NullFieldMapStruct> NullFieldMap(const base::Context& ctx, const Domain& d) override;

  // Datacenters.
  base::Result<std::vector<Datacenter>> ListDatacenters(const base::Context& ctx,
                                                        const std::string& domain) override {
    return itemsOf(run<DatacenterList>(ctx, ops::ListDatacenters::row, inDomain{domain}),
                   &DatacenterList::DatacenterItems);
  }
  base::Result<Datacenter> GetDatacenter(const base::Context& ctx, int32_t id,
                                         const std::string& domain) override {
    return run<Datacenter>(ctx, ops::GetDatacenter::row, inDatacenterID{domain, id});
  }
  base::Result<DatacenterResponse> CreateDatacenter(const base::Context& ctx, const Datacenter& dc,
                                                    const std::string& domain) override {
    // The datacenter methods go straight to run without the checked step that the other saves
    // take.
    return run<DatacenterResponse>(ctx, ops::CreateDatacenter::row,
                                   inDatacenter{&dc, domain, dc.DatacenterId});
  }
  base::Result<Status> UpdateDatacenter(const base::Context& ctx, const Datacenter& dc,
                                        const std::string& domain) override {
    // The record's own DatacenterId selects the datacenter to overwrite, so changing that field
    // before the call addresses a different one.
    return statusOf(run<DatacenterResponse>(ctx, ops::UpdateDatacenter::row,
                                            inDatacenter{&dc, domain, dc.DatacenterId}));
  }
  base::Result<Status> DeleteDatacenter(const base::Context& ctx, const Datacenter& dc,
                                        const std::string& domain) override {
    return statusOf(run<DatacenterResponse>(ctx, ops::DeleteDatacenter::row,
                                            inDatacenter{&dc, domain, dc.DatacenterId}));
  }
  // This method and the two after it differ only in the id they pass; createDefaultDC maps the id
  // to its path suffix and does the work.
  base::Result<std::optional<Datacenter>> CreateMapsDefaultDatacenter(
      const base::Context& ctx, const std::string& domain) override {
    log(ctx).Debug("CreateMapsDefaultDatacenter");
    return createDefaultDC(ctx, MapsDefaultDatacenterID, domain);
  }
  base::Result<std::optional<Datacenter>> CreateIPv4DefaultDatacenter(
      const base::Context& ctx, const std::string& domain) override {
    log(ctx).Debug("CreateIPv4DefaultDatacenter");
    return createDefaultDC(ctx, IPv4DefaultDatacenterID, domain);
  }
  base::Result<std::optional<Datacenter>> CreateIPv6DefaultDatacenter(
      const base::Context& ctx, const std::string& domain) override {
    log(ctx).Debug("CreateIPv6DefaultDatacenter");
    return createDefaultDC(ctx, IPv6DefaultDatacenterID, domain);
  }

  // The object family: properties, resources and maps.
#define ZDR_OBJECT_METHODS(Word, Stem, Plural, LogsDelete)                                     \
  base::Result<std::vector<Word>> List##Plural(const base::Context& ctx,                       \
                                               const std::string& domain) override {           \
    return itemsOf(run<Word##List>(ctx, ops::List##Plural::row, inDomain{domain}),             \
                   &Word##List::Word##Items);                                                  \
  }                                                                                            \
  base::Result<Word> Get##Stem(const base::Context& ctx, const std::string& name,              \
                               const std::string& domain) override {                           \
    return run<Word>(ctx, ops::Get##Stem::row, inObject{domain, name});                        \
  }                                                                                            \
  base::Result<Word##Response> Create##Stem(const base::Context& ctx, const Word& rec,         \
                                            const std::string& domain) override {              \
    log(ctx).Debug("Create" #Stem);                                                            \
    return save<Word##Response>(ctx, ops::Create##Stem::row, rec, domain, #Word);              \
  }                                                                                            \
  base::Result<Status> Update##Stem(const base::Context& ctx, const Word& rec,                 \
                                    const std::string& domain) override {                      \
    log(ctx).Debug("Update" #Stem);                                                            \
    return statusOf(save<Word##Response>(ctx, ops::Update##Stem::row, rec, domain, #Word));    \
  }                                                                                            \
  base::Result<Status> Delete##Stem(const base::Context& ctx, const Word& rec,                 \
                                    const std::string& domain) override {                      \
    auto logger = log(ctx);                                                                    \
    logger.Debug("Delete" #Stem);                                                              \
    if (auto err = checked(rec, #Word, LogsDelete ? &logger : nullptr)) return {{}, err};      \
    return statusOf(                                                                           \
        run<ResponseBody>(ctx, ops::Delete##Stem::row, inSave<Word>{&rec, domain, rec.Name})); \
  }
  // Each line generates list, get, create, update and delete for one type. Names are pasted
  // together, so Property needs PropertyList::PropertyItems, PropertyResponse and
  // ops::ListProperties to exist under exactly those names. The last argument decides only whether
  // a delete logs a failed validation; creates and updates return it unlogged. A delete validates
  // the full record although its request carries just the domain and the name.
  ZDR_OBJECT_METHODS(Property, Property, Properties, true)
  ZDR_OBJECT_METHODS(Resource, Resource, Resources, true)
  ZDR_OBJECT_METHODS(AsMap, AsMap, AsMaps, false)
  ZDR_OBJECT_METHODS(CidrMap, CidrMap, CidrMaps, true)
  ZDR_OBJECT_METHODS(GeoMap, GeoMap, GeoMaps, true)
#undef ZDR_OBJECT_METHODS

  // Constructors.
  AsAssignment NewASAssignment(const base::Context& ctx, const AsMap&, int32_t dcID,
                               const std::string& nickname) override {
    log(ctx).Debug("NewAssignment");
    // DatacenterBase takes the nickname first and the id second, the reverse of the parameters.
    // The second part of the assignment starts unset for the caller to fill, and the map argument
    // has no effect on the result.
    return {DatacenterBase{nickname, dcID}, std::nullopt};
  }
  // Like the other constructors here, this builds a record in memory and sends nothing; it reaches
  // the platform only when passed to a create or update method.
  AsMap NewAsMap(const base::Context& ctx, const std::string& name) override {
    log(ctx).Debug("NewAsMap");
    AsMap m;
    m.Name = name;
    return m;
  }
  CidrAssignment NewCidrAssignment(const base::Context& ctx, const CidrMap&, int32_t dcID,
                                   const std::string& nickname) override {
    log(ctx).Debug("NewCidrAssignment");
    return {DatacenterBase{nickname, dcID}, std::nullopt};
  }
  CidrMap NewCidrMap(const base::Context& ctx, const std::string& name) override {
    log(ctx).Debug("NewCidrMap");
    CidrMap m;
    m.Name = name;
    return m;
  }
  Datacenter NewDatacenter(const base::Context& ctx) override {
    log(ctx).Debug("NewDatacenter");
    return {};
  }
  DatacenterResponse NewDatacenterResponse(const base::Context& ctx) override {
    log(ctx).Debug("NewDatacenterResponse");
    return {};
  }
  Domain NewDomain(const base::Context& ctx, const std::string& name,
                   const std::string& type) override {
    log(ctx).Debug("NewDomain");
    Domain d;
    d.Name = name;
    d.Type = type;
    return d;
  }
  GeoAssignment NewGeoAssignment(const base::Context& ctx, const GeoMap&, int32_t dcID,
                                 const std::string& nickname) override {
    log(ctx).Debug("NewGeoAssignment");
    return {DatacenterBase{nickname, dcID}, std::nullopt};
  }
  GeoMap NewGeoMap(const base::Context& ctx, const std::string& name) override {
    log(ctx).Debug("NewGeoMap");
    GeoMap m;
    m.Name = name;
    return m;
  }
  // The values are stored as given, with no range check here.
  LivenessTest NewLivenessTest(const base::Context& ctx, const std::string& name,
                               const std::string& protocol, int32_t interval,
                               double timeout) override {
    log(ctx).Debug("NewLivenessTest");
    LivenessTest t;
    t.Name = name;
    t.TestObjectProtocol = protocol;
    t.TestInterval = interval;
    t.TestTimeout = timeout;
    return t;
  }
  Property NewProperty(const base::Context& ctx, const std::string& name) override {
    log(ctx).Debug("NewProperty");
    Property p;
    p.Name = name;
    return p;
  }
  Resource NewResource(const base::Context& ctx, const std::string& name) override {
    log(ctx).Debug("NewResource");
    Resource r;
    r.Name = name;
    return r;
  }
  // The resource argument is not read: the new instance is not attached to it, so the caller must
  // add it to the resource before saving.
  ResourceInstance NewResourceInstance(const base::Context& ctx, const Resource&,
                                       int32_t dcID) override {
    log(ctx).Debug("NewResourceInstance");
    ResourceInstance i;
    i.DatacenterId = dcID;
    return i;
  }
  StaticRRSet NewStaticRRSet(const base::Context& ctx) override {
    log(ctx).Debug("NewStaticRRSet");
    return {};
  }
  TrafficTarget NewTrafficTarget(const base::Context& ctx) override {
    log(ctx).Debug("NewTrafficTarget");
    return {};
  }

 private:
  // Built once per client and given to the executor, so the rows need not repeat it.
  static tavrix::Header acceptHeader() {
    tavrix::Header h;
    h.Set("Accept", kMediaType);
    return h;
  }
  // Returns the logger by value. Code that passes its address on, as saveDomain does, must first
  // keep it in a local variable.
  base::log::Logger log(const base::Context& ctx) const {
    return exec_.Session()->Log(ctx);
  }

  // All platform calls of this class pass through here. Resp is named by the caller and Req is
  // deduced, so nothing in this signature ties Req to the row; passing the struct of a different
  // row would break the casts that build the body.
  template <class Resp, class Req>
  base::Result<Resp> run(const base::Context& ctx, const operation::Row& row,
                         const Req& req) const {
    return exec_.Run<Resp>(ctx, row, req);
  }

  // The save of a map, property or resource: create and update send the same PUT.
  template <class Envelope, class T>
  base::Result<Envelope> save(const base::Context& ctx, const operation::Row& row, const T& rec,
                              const std::string& domain, const char* word) const {
    // Validation comes first, so an invalid record costs no request.
    if (auto err = checked(rec, word, nullptr)) return {{}, err};
    return run<Envelope>(ctx, row, inSave<T>{&rec, domain, rec.Name});
  }

  // Serves create and update alike, with the row making the difference: it supplies the name for
  // the debug entry as well as the method, path and query.
  base::Result<DomainResponse> saveDomain(const base::Context& ctx, const operation::Row& row,
                                          const Domain& d, const QueryArgs& query) const {
    auto logger = log(ctx);
    logger.Debug(row.name);
    if (auto err = checked(d, "Domain", &logger)) return {{}, err};
    return run<DomainResponse>(ctx, row, inDomainSave{&d, d.Name, &query});
  }

  base::Result<std::optional<Datacenter>> createDefaultDC(const base::Context& ctx, int32_t id,
                                                          const std::string& domain) const;

  // The only data member, combining the session, the failure style and the Accept header.
  operation::Executor exec_;
};

// Makes sure a default datacenter exists: returns it if the read finds it, and creates it only
// when the platform answers 404. Calling it again for the same domain is therefore harmless, as
// the second call stops after the read.
base::Result<std::optional<Datacenter>> zdrClient::createDefaultDC(
    const base::Context& ctx, int32_t id, const std::string& domain) const {
  std::string_view suffix;
  switch (id) {
    case MapsDefaultDatacenterID:
      suffix = "default-datacenter-for-maps";
      break;
    case IPv4DefaultDatacenterID:
      suffix = "datacenter-for-ip-version-selector-ipv4";
      break;
    case IPv6DefaultDatacenterID:
      suffix = "datacenter-for-ip-version-selector-ipv6";
      break;
    // An unknown id ends here, before the lock is taken or a request is sent.
    default:
      return {std::nullopt, base::New("Invalid default datacenter id provided for creation")};
  }
  // Held until the function returns, so it spans both the read and the creation. If it were
  // released in between, two threads could both see a 404 and both try to create.
  std::lock_guard lock(defaultDatacenterLock(domain));
  auto [dc, err] = run<Datacenter>(ctx, ops::GetDatacenter::row, inDatacenterID{domain, id});
  if (!err) return {std::move(dc), nullptr};
  auto refused = base::As<Error>(err);
  // Only a 404 proves that the datacenter is absent. A transport failure carries no Error record,
  // and a status such as 403 or 500 says nothing about existence, so both return the read's error
  // without trying to create.
  if (!refused || refused->StatusCode != 404) return {std::nullopt, err};
  auto [made, cerr] = run<DatacenterResponse>(ctx, ops::CreateDefaultDatacenter::row,
                                              inDefaultDatacenter{domain, suffix});
  if (cerr) return {std::nullopt, cerr};
  // The datacenter comes from the creation's own reply, which saves a second read.
  return {std::move(made.Resource), nullptr};
}

// Reports which fields of a stored domain are null. The domain is validated, read as raw JSON by
// its name, and sorted into null fields of the domain itself and one map for each known list of
// child objects. The passed record supplies only the name; its other fields do not affect the
// result.
base::Result<NullFieldMapStruct> zdrClient::NullFieldMap(const base::Context& ctx,
                                                         const Domain& d) {
  auto logger = log(ctx);
  logger.Debug("NullFieldMap");
  if (auto err = checked(d, "Domain", &logger)) return {{}, err};
  auto [object, err] = run<ObjectMap>(ctx, ops::NullFieldMap::row, inDomain{d.Name});
  if (err) return {{}, err};
  NullFieldMapStruct out;
  for (const auto& [key, value] : object) {
    // Tested before the list check, so "asMaps": null is noted as the domain field "AsMaps" and
    // the AsMaps member stays unset.
    if (value.IsNull()) {
      out.Domain.CoreObjectFields[upperFirst(key)] = "";
      continue;
    }
    // Top-level objects and plain values are passed over; nulls inside a top-level object are not
    // collected.
    if (!value.IsArray()) continue;
    // Stays null for a list under any other key, which is then ignored. For a known key, an empty
    // list still sets the member to an empty map, unlike a list that is missing from the reply.
    std::optional<NullPerObjectMap>* member = nullptr;
    if (key == "asMaps") member = &out.AsMaps;
    if (key == "cidrMaps") member = &out.CidrMaps;
    if (key == "resources") member = &out.Resources;
    if (key == "properties") member = &out.Properties;
    if (key == "datacenters") member = &out.Datacenters;
    if (key == "geographicMaps") member = &out.GeoMaps;
    if (member) *member = processObjectList(value.AsArray());
  }
  return {std::move(out), nullptr};
}

// Turns a JSON key into the field name used in the result maps: "loadFeedback" becomes
// "LoadFeedback". "cname" is an exception, since the general rule would give "Cname".
std::string upperFirst(std::string_view key) {
  if (key == "cname") return "CName";
  if (key.empty()) return {};
  // The size is that of the first whole character, not one byte, so a multi-byte letter is not cut
  // in half. The empty key has already returned, so there is something to decode.
  const size_t first = base::utf8::Decode(key, 0).size;
  return base::strcase::ToUpper(key.substr(0, first)) + std::string(key.substr(first));
}

// Builds one entry per object in the list, holding its null fields and, by recursion, those of its
// child lists. For [{"name":"p1","ttl":null,"tests":[{"name":"t1","port":null}]}] the result has
// "p1" with core field "Ttl" and child "Tests", which holds "t1" with core field "Port". Elements
// that are not objects are skipped.
NullPerObjectMap processObjectList(const base::json::Value::Array& list) {
  NullPerObjectMap out;
  for (const auto& element : list) {
    if (!element.IsObject()) continue;
    NullPerObjectAttributeStruct entry;
    // Identifier and name are collected separately because the members may arrive in any order;
    // the choice between them waits until the whole element has been read.
    std::string id;
    std::string name;
    for (const auto& [key, value] : element.AsObject()) {
      if (value.IsNull()) {
        entry.CoreObjectFields[upperFirst(key)] = "";
      } else if (value.IsArray()) {
        const auto& items = value.AsArray();
        // The first element decides whether this is a list of objects, so a list of plain strings
        // is left out. The emptiness test must come first, because front on an empty list is
        // undefined.
        if (!items.empty() && items.front().IsObject()) {
          entry.ChildObjectFields[upperFirst(key)] = processObjectList(items);
        }
      } else if (value.IsObject()) {
        // Nulls one level down are lifted into this entry under the inner key alone: "soa":
        // {"retry": null} is noted as "Retry". Deeper levels are not searched.
        for (const auto& [inner, v] : value.AsObject()) {
          if (v.IsNull()) entry.CoreObjectFields[upperFirst(inner)] = "";
        }
      } else {
        // Null, list and object are handled above, so a value that is neither string nor number
        // here is a boolean. Numbers become text because the result is keyed by strings.
        std::string text = value.IsString()   ? value.AsString()
                           : value.IsNumber() ? base::Sprintf("%v", value.AsNumber())
                                              : (value.AsBool() ? "true" : "false");
        if (key == "datacenterId") id = text;
        if (key == "name") name = text;
      }
    }
    // The datacenter id wins over the name, and an element with neither goes under "unknown". A
    // later element with the same key replaces the earlier entry.
    out[!id.empty() ? id : !name.empty() ? name : "unknown"] = std::move(entry);
  }
  return out;
}

}  // namespace

// The static initialiser runs its comma expression once, on the first call, and the language makes
// concurrent first calls wait for it. Later calls do nothing.
void MaskSecretMembers() {
  // Liveness-test credentials and client keys travel in the bodies: trace dumps must not show
  // them.
  static const bool masked = (session::MaskJSONMembers({"testObjectPassword", "sslClientPrivateKey",
                                                        "defaultSslClientPrivateKey"}),
                              true);
  (void)masked;
}

// Masking is registered before the client exists, so no request made through it can be dumped
// ahead of the registration.
std::shared_ptr<ZDR> Client(std::shared_ptr<session::Session> sess) {
  MaskSecretMembers();
  return std::make_shared<zdrClient>(std::move(sess));
}

// Needs no client or session: it fills in the id and leaves the nickname empty.
DatacenterBase NewDefaultDatacenter(int32_t id) {
  return DatacenterBase{"", id};
}

}  // namespace zdr
