// korvel_zdr_asmap, korvel_zdr_cidrmap and korvel_zdr_geomap: one family frame, each map type a
// row of its records, client operations, member attribute and texts.
#include <set>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zdr/property_blocks.h"
#include "pkg/providers/zdr/provider.h"

namespace providers::zdr {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

template <class M, class A, class Resp>
struct MapRow {
  using Map = M;
  using Assignment = A;
  using Response = Resp;
  const char* word;  // "asMap"
  const char* fnCreate;
  const char* fnRead;
  const char* fnUpdate;
  const char* fnDelete;
  const char* fnImport;
  const char* member;  // the assignment's key attribute
  bool numbers;        // AS numbers rather than texts
  bool attributeMode;  // default_datacenter may be given as an attribute
  bool nameOptional;   // create goes on without a name (the record's check refuses it)
  const char* deleteReadFailed;
  const char* deleteFailed;
  const char* deleteWaitFailed;
  const char* logPrefix;  // "Cidr", "Geo" for the reconciling writer's lines
  const char* leftWord;   // "CIDR", "Geo" for the line of assignments only the platform has
  // The state writers, whose names their failure lines carry.
  const char* stateFn;
  const char* assignmentsStateFn;
  const char* defaultDCStateFn;
  bool logsMissingDefaultDC;
  M (gtm::ZDR::*make)(const base::Context&, const std::string&);
  base::Result<Resp> (gtm::ZDR::*create)(const base::Context&, const M&, const std::string&);
  base::Result<M> (gtm::ZDR::*get)(const base::Context&, const std::string&, const std::string&);
  base::Result<gtm::ZDR::Status> (gtm::ZDR::*update)(const base::Context&, const M&,
                                                     const std::string&);
  base::Result<gtm::ZDR::Status> (gtm::ZDR::*remove)(const base::Context&, const M&,
                                                     const std::string&);
  std::optional<std::vector<int64_t>> A::*numberMember = nullptr;
  std::optional<std::vector<std::string>> A::*textMember = nullptr;
};

using AsRow = MapRow<gtm::AsMap, gtm::AsAssignment, gtm::AsMapResponse>;
using CidrRow = MapRow<gtm::CidrMap, gtm::CidrAssignment, gtm::CidrMapResponse>;
using GeoRow = MapRow<gtm::GeoMap, gtm::GeoAssignment, gtm::GeoMapResponse>;

constexpr AsRow kAsMap{"asMap",
                       "resourceZDRv1ASmapCreate",
                       "resourceZDRv1ASmapRead",
                       "resourceZDRv1ASmapUpdate",
                       "resourceZDRv1ASmapDelete",
                       "resourceZDRv1ASmapImport",
                       "as_numbers",
                       true,
                       true,
                       false,
                       "asMap doesn't exist",
                       "asMap Delete failed",
                       "asMap Delete failed",
                       "AS",
                       "AS",
                       "populateTerraformASmapState",
                       "populateTerraformAsAssignmentsState",
                       "populateTerraformAsDefaultDCState",
                       true,
                       &gtm::ZDR::NewAsMap,
                       &gtm::ZDR::CreateAsMap,
                       &gtm::ZDR::GetAsMap,
                       &gtm::ZDR::UpdateAsMap,
                       &gtm::ZDR::DeleteAsMap,
                       &gtm::AsAssignment::AsNumbers,
                       nullptr};
constexpr CidrRow kCidrMap{"cidrMap",
                           "resourceZDRCidrMapCreate",
                           "resourceZDRCidrMapRead",
                           "resourceZDRCidrMapUpdate",
                           "resourceZDRCidrMapDelete",
                           "resourceZDRCidrMapImport",
                           "blocks",
                           false,
                           false,
                           false,
                           "cidrMap doesn't exist",
                           "cidrMap Delete failed",
                           "cidrMap Delete failed",
                           "Cidr",
                           "CIDR",
                           "populateTerraformCidrMapState",
                           "populateTerraformCidrAssignmentsState",
                           "populateTerraformCidrDefaultDCState",
                           true,
                           &gtm::ZDR::NewCidrMap,
                           &gtm::ZDR::CreateCidrMap,
                           &gtm::ZDR::GetCidrMap,
                           &gtm::ZDR::UpdateCidrMap,
                           &gtm::ZDR::DeleteCidrMap,
                           nullptr,
                           &gtm::CidrAssignment::Blocks};
constexpr GeoRow kGeoMap{"geoMap",
                         "resourceZDRv1GeomapCreate",
                         "resourceZDRv1GeomapRead",
                         "resourceZDRv1GeomapUpdate",
                         "resourceZDRv1GeomapDelete",
                         "resourceZDRv1GeomapImport",
                         "countries",
                         false,
                         true,
                         true,
                         "geoMap Delete Read error",
                         "geoMap Delete error",
                         "geoMap Delete failed",
                         "Geo",
                         "Geo",
                         "populateTerraformGeoMapState",
                         "populateTerraformGeoAssignmentsState",
                         "populateTerraformGeoDefaultDCState",
                         false,
                         &gtm::ZDR::NewGeoMap,
                         &gtm::ZDR::CreateGeoMap,
                         &gtm::ZDR::GetGeoMap,
                         &gtm::ZDR::UpdateGeoMap,
                         &gtm::ZDR::DeleteGeoMap,
                         nullptr,
                         &gtm::GeoAssignment::Countries};

int64_t intAt(const AnyMap& m, const char* key) {
  auto it = m.find(key);
  const int64_t* n = it == m.end() ? nullptr : it->second.AsInt();
  return n ? *n : 0;
}
std::string textAt(const AnyMap& m, const char* key) {
  auto it = m.find(key);
  const std::string* s = it == m.end() ? nullptr : it->second.AsString();
  return s ? *s : "";
}
// The members of a set or list attribute, in its listing order.
AnyList membersAt(const AnyMap& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end()) return {};
  if (const auto* set = it->second.AsSet()) return set->List();
  if (const auto* list = it->second.AsList()) return *list;
  return {};
}

template <class Row>
Any memberValue(const Row& row, const typename Row::Assignment& a) {
  if (row.numbers) return a.*row.numberMember ? Any(*(a.*row.numberMember)) : Any(AnyList{});
  return a.*row.textMember ? Any(*(a.*row.textMember)) : Any(AnyList{});
}

// The configuration over the record: name, assignments (none configured: none sent), default
// datacenter.
template <class Row>
void populateMapObject(const Row& row, ResourceData* d, typename Row::Map& m,
                       const korvel::Logger& log) {
  if (auto [name, err] = tf::GetStringValue("name", d); !err) m.Name = name;
  std::vector<typename Row::Assignment> assignments;
  for (const auto& e : blocksOf(d, "assignment")) {
    const AnyMap* block = e.AsMap();
    if (!block) continue;
    typename Row::Assignment a;
    if (auto [id, err] = int32Of("datacenter_id", intAt(*block, "datacenter_id")); !err) {
      a.DatacenterBase.DatacenterId = id;
    }
    a.DatacenterBase.Nickname = textAt(*block, "nickname");
    AnyList members = membersAt(*block, row.member);
    if (row.numbers) {
      std::vector<int64_t> numbers;
      for (const auto& v : members) {
        if (const auto* n = v.AsInt()) numbers.push_back(*n);
      }
      a.*row.numberMember = std::move(numbers);
    } else {
      std::vector<std::string> texts;
      for (const auto& v : members) {
        if (const auto* s = v.AsString()) texts.push_back(*s);
      }
      a.*row.textMember = std::move(texts);
    }
    assignments.push_back(std::move(a));
  }
  m.Assignments = std::move(assignments);
  auto [dcs, dcerr] = tf::GetInterfaceArrayValue("default_datacenter", d);
  if (dcerr) {
    if (row.logsMissingDefaultDC) log.Debugf("No default datacenter specified: %s", dcerr->Text());
    return;
  }
  const AnyMap* dc = dcs.front().AsMap();
  gtm::DatacenterBase base;
  if (dc && intAt(*dc, "datacenter_id") != 0) {
    if (auto [id, err] = int32Of("datacenter_id", intAt(*dc, "datacenter_id")); !err) {
      base.DatacenterId = id;
      base.Nickname = textAt(*dc, "nickname");
    }
  } else {
    log.Debug("No Default Datacenter specified");
  }
  m.DefaultDatacenter = base;
}

template <class Row>
void populateTerraformMapState(const Row& row, const Operation& op, ResourceData* d,
                               const typename Row::Map& m) {
  // Each part is written by its own helper, whose name its failure line carries.
  auto store = [&](const char* fn, std::string_view key, const Any& v) {
    if (auto err = korvel::StoreUnlessNull(d, key, v)) {
      op.Meta().Log(LogTag, fn).Errorf("%s failed: %s", fn, err->Text());
    }
  };
  store(row.stateFn, "name", m.Name);
  auto log = op.Meta().Log(LogTag, row.assignmentsStateFn);
  AnyList out;
  // Every map keeps the configured order (the platform may answer in another).
  {
    std::map<int32_t, const typename Row::Assignment*> index;
    for (const auto& a : m.Assignments) index[a.DatacenterBase.DatacenterId] = &a;
    for (const auto& e : blocksOf(d, "assignment")) {
      const AnyMap* block = e.AsMap();
      if (!block) continue;
      AnyMap merged = *block;
      auto it = index.find(static_cast<int32_t>(intAt(*block, "datacenter_id")));
      if (it == index.end()) {
        log.Warnf("%s Assignment %d NOT FOUND in returned ZDR Object", row.logPrefix,
                  intAt(*block, "datacenter_id"));
      } else {
        merged["datacenter_id"] = Any(it->second->DatacenterBase.DatacenterId);
        merged["nickname"] = Any(it->second->DatacenterBase.Nickname);
        const Any read = memberValue(row, *it->second);
        merged[row.member] =
            Any(reconcileTerraformLists(membersAt(*block, row.member), *read.AsList(), op.Meta()));
        index.erase(it);
      }
      out.emplace_back(std::move(merged));
    }
    if (!index.empty()) log.Debugf("%s Assignment objects left...", row.leftWord);
    for (const auto& a : m.Assignments) {
      auto it = index.find(a.DatacenterBase.DatacenterId);
      if (it == index.end() || it->second != &a) continue;
      out.emplace_back(AnyMap{{"datacenter_id", Any(a.DatacenterBase.DatacenterId)},
                              {"nickname", Any(a.DatacenterBase.Nickname)},
                              {row.member, memberValue(row, a)}});
    }
  }
  restoreNulls(d, "assignment", out, blocksOf(d, "assignment").size());
  store(row.assignmentsStateFn, "assignment", Any(std::move(out)));
  // A map configured without a default datacenter leaves the platform's to it: the state keeps
  // the configuration's none, as the plan does (an import stores the platform's).
  if (!d->IsImporting() && blocksOf(d, "default_datacenter").empty()) return;
  const gtm::DatacenterBase dc = m.DefaultDatacenter.value_or(gtm::DatacenterBase{});
  store(row.defaultDCStateFn, "default_datacenter",
        Any(AnyList{
            AnyMap{{"datacenter_id", Any(dc.DatacenterId)}, {"nickname", Any(dc.Nickname)}}}));
}

template <const auto& row>
Diagnostics mapRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, row.fnRead);
  if (!op) return op.Diagnostics();
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [got, err] = (op.API().*row.get)(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("%s Read error: %s", row.word, err->Text());
    return {sdk::diag::NewError(base::Sprintf("%s Read error", row.word), err->Text())};
  }
  populateTerraformMapState(row, op, d, got);
  return {};
}

template <const auto& row>
Diagnostics mapCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, row.fnCreate);
  if (!op) return op.Diagnostics();
  auto [domain, derr] = tf::GetStringValue("domain", d);
  if (derr) return sdk::diag::FromErr(derr);
  auto [name, nerr] = tf::GetStringValue("name", d);
  if (nerr && !row.nameOptional) return sdk::diag::FromErr(nerr);
  op.Log().Infof("Creating %s [%s] in domain [%s]", row.word, name, domain);
  auto [dcs, lerr] = tf::GetInterfaceArrayValue("default_datacenter", d);
  if (lerr) return sdk::diag::FromErr(lerr);
  if (auto err = validateDefaultDC(op.Ctx(), op.Meta(), dcs, domain)) {
    return {sdk::diag::NewError("Default datacenter validation error", err->Text())};
  }
  auto rec = (op.API().*row.make)(op.Ctx(), name);
  rec.DefaultDatacenter = gtm::DatacenterBase{};
  populateMapObject(row, d, rec, op.Log());
  debugRecord(op.Log(), "Proposed New Map: [%s]", rec);
  auto [resp, err] = (op.API().*row.create)(op.Ctx(), rec, domain);
  const std::string createFailed = base::Sprintf("%s Create failed", row.word);
  if (err) {
    op.Log().Errorf("%s Create failed: %s", row.word, err->Text());
    return {sdk::diag::NewError(createFailed, err->Text())};
  }
  if (denied(resp.Status)) return {sdk::diag::NewError(resp.Status->Message)};
  // The platform holds the map from here on: a later failure leaves it in the state.
  std::string id = base::Sprintf("%s:%s", domain, resp.Resource ? resp.Resource->Name : rec.Name);
  op.Log().Debugf("Generated %s resource ID: %s", row.word, id);
  d->SetId(id);
  if (auto diags = awaitChange(op, d, domain, std::nullopt, base::Sprintf("%s Create", row.word),
                               {createFailed.c_str()});
      !diags.empty()) {
    return diags;
  }
  return mapRead<row>(ctx, d, m);
}

template <const auto& row>
Diagnostics mapUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, row.fnUpdate);
  if (!op) return op.Diagnostics();
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [rec, err] = (op.API().*row.get)(op.Ctx(), ids.second, ids.first);
  if (err)
    return {sdk::diag::NewError(base::Sprintf("%s Update Read error", row.word), err->Text())};
  populateMapObject(row, d, rec, op.Log());
  debugRecord(op.Log(), "Proposed Map: [%s]", rec);
  auto [status, uerr] = (op.API().*row.update)(op.Ctx(), rec, ids.first);
  if (uerr) return {sdk::diag::NewError(base::Sprintf("%s Update error", row.word), uerr->Text())};
  const std::string failed = base::Sprintf("%s Update failed", row.word);
  if (auto diags = awaitChange(op, d, ids.first, status, base::Sprintf("%s Update", row.word),
                               {failed.c_str()});
      !diags.empty()) {
    return diags;
  }
  return mapRead<row>(ctx, d, m);
}

template <const auto& row>
Diagnostics mapDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, row.fnDelete);
  if (!op) return op.Diagnostics();
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [rec, err] = (op.API().*row.get)(op.Ctx(), ids.second, ids.first);
  if (err) return {sdk::diag::NewError(row.deleteReadFailed, err->Text())};
  auto [status, derr] = (op.API().*row.remove)(op.Ctx(), rec, ids.first);
  if (derr) return {sdk::diag::NewError(row.deleteFailed, derr->Text())};
  if (auto diags = awaitChange(op, d, ids.first, status, base::Sprintf("%s Delete", row.word),
                               {row.deleteWaitFailed});
      !diags.empty()) {
    return diags;
  }
  d->SetId("");
  return {};
}

template <const auto& row>
base::Result<sdk::schema::ResourceDataList> mapImport(const base::Context& ctx,
                                                      std::shared_ptr<ResourceData> d,
                                                      const std::any& m) {
  auto op = beginOperation(ctx, m, row.fnImport);
  if (!op) return {{}, op.Err()};
  op.Log().Infof("%s [%s] Import", row.word, d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return {{}, perr};
  auto [rec, err] = (op.API().*row.get)(op.Ctx(), ids.second, ids.first);
  if (err) return {{}, err};
  if (auto serr = d->Set("domain", Any(ids.first))) return {{}, serr};
  if (auto serr = d->Set("wait_on_complete", Any(true))) return {{}, serr};
  populateTerraformMapState(row, op, d.get(), rec);
  op.Log().Infof("%s [%s] [%s] Imported", row.word, d->Id(), rec.Name);
  return {{d}, nullptr};
}

// Sets with the same members (AS numbers as numbers, texts exactly).
bool membersEqual(const Any& a, const Any& b) {
  const auto* sa = a.AsSet();
  const auto* sb = b.AsSet();
  if (!sa || !sb) {
    korvel::Log(LogTag, "assignmentDiffSuppress").Warn("expected two sets of members");
    return false;
  }
  if (sa->Len() != sb->Len()) return false;
  auto codes = sa->ListCode();
  std::set<std::string> members(codes.begin(), codes.end());
  for (const auto& c : sb->ListCode()) {
    if (!members.count(c)) return false;
  }
  return true;
}

bool assignmentDiffSuppress(const std::string&, const std::string&, const std::string&,
                            ResourceData* d) {
  auto [prior, planned] = d->GetChange("assignment");
  const AnyList* list = prior.AsList();
  auto [name, err] = resolveAttrName(list ? *list : AnyList{});
  if (err) {
    korvel::Log(LogTag, "assignmentDiffSuppress").Warnf("resolveAttrName: %s", err->Text());
    return false;
  }
  return keyedListsEqual(prior, planned, name.c_str(), membersEqual, "assignmentDiffSuppress");
}

template <const auto& row>
std::shared_ptr<sdk::schema::Resource> mapResource() {
  using sdk::schema::TypeInt;
  using sdk::schema::TypeList;
  using sdk::schema::TypeString;
  auto dcBlock = std::make_shared<sdk::schema::Resource>();
  dcBlock->Schema["datacenter_id"] = Schema{.Type = TypeInt, .Required = true};
  dcBlock->Schema["nickname"] = Schema{.Type = TypeString, .Optional = true};
  auto assignment = std::make_shared<sdk::schema::Resource>();
  assignment->Schema["datacenter_id"] = Schema{.Type = TypeInt, .Required = true};
  assignment->Schema["nickname"] = Schema{.Type = TypeString, .Required = true};
  assignment->Schema[row.member] =
      Schema{.Type = sdk::schema::TypeSet,
             .Required = row.numbers,
             .Optional = !row.numbers,
             .Elem = sdk::schema::Elem(row.numbers ? TypeInt : TypeString)};
  auto r = std::make_shared<sdk::schema::Resource>();
  // A map is addressed by its domain and name: the platform renames or moves none, so other
  // ones are another map.
  r->Schema["domain"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  r->Schema["wait_on_complete"] =
      Schema{.Type = sdk::schema::TypeBool, .Optional = true, .Default = Any(true)};
  r->Schema["name"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  r->Schema["default_datacenter"] = Schema{
      .Type = TypeList,
      .ConfigMode =
          row.attributeMode ? sdk::schema::SchemaConfigModeAttr : sdk::schema::SchemaConfigModeAuto,
      .Required = true,
      .Elem = sdk::schema::Elem(dcBlock),
      .MaxItems = 1,
  };
  r->Schema["assignment"] = Schema{.Type = TypeList,
                                   .Optional = true,
                                   .DiffSuppressFunc = assignmentDiffSuppress,
                                   .Elem = sdk::schema::Elem(assignment)};
  r->CreateContext = mapCreate<row>;
  r->ReadContext = mapRead<row>;
  r->UpdateContext = mapUpdate<row>;
  r->DeleteContext = mapDelete<row>;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = mapImport<row>};
  return r;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceZDRv1ASmap() {
  return mapResource<kAsMap>();
}
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Cidrmap() {
  return mapResource<kCidrMap>();
}
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Geomap() {
  return mapResource<kGeoMap>();
}

}  // namespace providers::zdr
