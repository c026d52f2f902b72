/*
 * Deletes a property and imports an existing one from a comma-separated ID. Both entry points
 * start with beginOperation and use the context and client it yields; deletion then goes through
 * removeProperty, which makes the API call and logs its outcome. Import splits the ID, adds the
 * prefixes and stores group, contract and, where needed, the version to read. It asks the platform
 * just for what the ID leaves open, and sets the resource ID last, after the attributes have been
 * stored.
 */
#include "base/fmt/fmt.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/log_fields.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::ResourceData;

// Property, contract, group and version: an ID with a fifth part is refused before any lookup.
constexpr size_t maxImportElements = 4;

// An absent version means the latest one. The length test settles most other input early, so
// "LATEST" passes and "latest1", with 7 characters, does not. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool isLatest(std::string_view version) {
  if (version.empty()) return true;
  if (version.size() != 6) return false;
  std::string lower;
  for (char c : version) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "latest";
}

}  // namespace

// Group comes before contract here. Both are plain string views, so swapped arguments would
// compile and send each ID in the other's field.
base::error removeProperty(const base::Context& ctx, vobo::VOBO& client,
                           std::string_view property_id, std::string_view group_id,
                           std::string_view contract_id) {
  vobo::RemovePropertyRequest req{.PropertyID = std::string(property_id),
                                  .ContractID = std::string(contract_id),
                                  .GroupID = std::string(group_id)};
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("removing property");
  auto [resp, err] = client.RemoveProperty(ctx, req);
  if (err) {
    log.WithError(err).Error("could not remove property");
    return err;
  }
  log.Info("property removed");
  return nullptr;
}

sdk::diag::Diagnostics resourcePropertyDelete(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyDelete", korvel::LogPlacement::ContextWithLogger);
  if (!op) return op.Diagnostics();

  std::string contract_id = tools::AddPrefix(d->Get("contract_id").StringValue(), ContractPrefix);
  std::string group_id = tools::AddPrefix(d->Get("group_id").StringValue(), GroupPrefix);
  if (auto err = removeProperty(op.Ctx(), op.API(), d->Id(), group_id, contract_id)) {
    return sdk::diag::FromErr(err);
  }
  return {};
}

base::Result<sdk::schema::ResourceDataList> resourcePropertyImport(const base::Context& ctx,
                                                                   std::shared_ptr<ResourceData> d,
                                                                   const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyImport", korvel::LogPlacement::ContextWithLogger);
  if (!op) return {{}, op.Err()};

  std::string id = d->Id();
  auto parts = korvel::SplitID(id, ',');
  if (parts.size() > maxImportElements) {
    return {{}, base::Errorf("invalid property identifier: %q", id)};
  }
  std::string property_id, contract_id, group_id, version;
  property_id = parts[0];
  // The number of parts decides their meaning: "p,3" is property and version, "p,c,g" is property,
  // contract and group, and "p,c,g,3" adds a version to these. In a two-part ID the second part is
  // thus never taken for a contract.
  if (parts.size() == 2) {
    version = parts[1];
  } else if (parts.size() >= 3) {
    contract_id = parts[1];
    group_id = parts[2];
    if (parts.size() == 4) version = parts[3];
  }
  property_id = tools::AddPrefix(property_id, PropertyPrefix);
  contract_id = tools::AddPrefix(contract_id, ContractPrefix);
  group_id = tools::AddPrefix(group_id, GroupPrefix);

  std::map<std::string, Any> attrs;
  // With contract and group both given, the property need not be looked up to find them. The test
  // comes after the prefixing, so it relies on AddPrefix leaving an empty text empty.
  if (!contract_id.empty() && !group_id.empty()) {
    attrs["group_id"] = Any(group_id);
    attrs["contract_id"] = Any(contract_id);
    if (!isLatest(version)) {
      // A number such as 3 is stored without a request. Other text has to be a network alias,
      // which fetchProperty resolves to the version number that is stored; anything else ends in
      // ErrVersionNotFound. For the latest version read_version is not set in this branch.
      if (auto [number, err] = parseVersionNumber(version); !err) {
        attrs["read_version"] = Any(number);
      } else if (auto [network, nerr] = NetworkAlias(version); nerr) {
        return {{}, ErrVersionNotFound};
      } else {
        auto client = op.ClientPointer();
        auto [fetched, ferr] =
            fetchProperty(op.Ctx(), op.API(), property_id, group_id, contract_id, version);
        if (ferr) return {{}, ferr};
        attrs["read_version"] = Any(fetched.version);
      }
    }
    if (auto err = rdSetAttrs(op.Ctx(), d.get(), attrs)) return {{}, err};
    d->SetId(property_id);
  } else {
    auto client = op.ClientPointer();
    vobo::Property property;
    int64_t read_version = 0;
    // Contract or group is missing, so the property is fetched and its own IDs are stored instead
    // of the parts given. For the latest version read_version stays 0; otherwise it is the version
    // that fetchProperty found.
    if (!isLatest(version)) {
      auto [fetched, err] =
          fetchProperty(op.Ctx(), op.API(), property_id, group_id, contract_id, version);
      if (err) return {{}, err};
      property = std::move(fetched.property);
      read_version = fetched.version;
    } else {
      auto [fetched, err] =
          fetchLatestProperty(op.Ctx(), op.API(), property_id, group_id, contract_id);
      if (err) return {{}, err};
      property = std::move(fetched);
    }
    if (auto err = rdSetAttrs(op.Ctx(), d.get(),
                              {{"group_id", Any(property.GroupID)},
                               {"contract_id", Any(property.ContractID)},
                               {"read_version", Any(read_version)}})) {
      return {{}, err};
    }
    d->SetId(property.PropertyID);
  }
  return {{d}, nullptr};
}

}  // namespace providers::property
