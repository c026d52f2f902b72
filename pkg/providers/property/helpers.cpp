/*
 * Looks up groups, contracts, products and properties through the client of an operation's meta,
 * and turns API records and user input into the forms the schema code needs. The list lookups
 * fetch a whole list and scan it for an exact ID, while findProperty searches first and then reads
 * what the search hit. A failed call or a missing item comes back as an error beside an empty
 * value, so callers must check the error first. Each lookup asks the client anew and keeps no
 * result here.
 */
#include "pkg/providers/property/helpers.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/korvel/log.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

const base::error errNetworkNotRecognized = base::New("network not recognized");

}  // namespace

// The prefix is added to the wanted ID before the scan, so the not-found error names the prefixed
// form. getContract and getProduct compare the ID as given.
base::Result<vobo::Group> getGroup(const base::Context& ctx, const korvel::OperationMeta& meta,
                                   std::string_view id) {
  auto log = meta.Log("VOBO", "getGroup");
  log.Debug("Fetching groups");
  auto [groups, err] = Client(meta)->GetGroups(ctx);
  // Only the sentinel is wrapped; the client's error is flattened to its text, so callers can tell
  // the failed step but not match the cause.
  if (err) return {{}, base::Errorf("%w: %s", ErrFetchingGroups, err->Text())};

  std::string want = tools::AddPrefix(id, GroupPrefix);
  for (const auto& g : groups.Groups.Items) {
    if (g.GroupID == want) {
      log.Debugf("Group found: %s", g.GroupID);
      return {g, nullptr};
    }
  }
  return {{}, base::Errorf("%w: %s", ErrGroupNotFound, want)};
}

base::Result<vobo::Contract> getContract(const base::Context& ctx,
                                         const korvel::OperationMeta& meta, std::string_view id) {
  auto log = meta.Log("VOBO", "getContract");
  log.Debug("Fetching contract");
  auto [contracts, err] = Client(meta)->GetContracts(ctx);
  if (err) return {{}, base::Errorf("%w: %s", ErrFetchingContracts, err->Text())};

  for (const auto& c : contracts.Contracts.Items) {
    if (c.ContractID == id) {
      log.Debugf("Contract found: %s", c.ContractID);
      return {c, nullptr};
    }
  }
  return {{}, base::Errorf("%w: %s", ErrContractNotFound, id)};
}

base::Result<vobo::ProductItem> getProduct(const base::Context& ctx,
                                           const korvel::OperationMeta& meta, std::string_view id,
                                           std::string_view contract_id) {
  // Checked before the client is used, so an empty contract ID costs no request.
  if (contract_id.empty()) return {{}, ErrContractIDRequired};
  auto log = meta.Log("VOBO", "getProduct");
  log.Debug("Fetching product");
  auto [products, err] = Client(meta)->GetProducts(
      ctx, vobo::GetProductsRequest{.ContractID = std::string(contract_id)});
  if (err) return {{}, base::Errorf("%w: %s", ErrFetchingProduct, err->Text())};

  for (const auto& p : products.Products.Items) {
    if (p.ProductID == id) {
      log.Debugf("Product found: %s", p.ProductID);
      // Just the name and ID are carried over; any other member of the item keeps its default.
      return {vobo::ProductItem{.ProductName = p.ProductName, .ProductID = p.ProductID}, nullptr};
    }
  }
  return {{}, base::Errorf("%w: %s", ErrProductNotFound, id)};
}

// Takes two requests: the search by name yields the contract, group and property IDs that
// GetProperty needs. Errors of either request are returned as they are, without a sentinel.
base::Result<vobo::Property> findProperty(const base::Context& ctx, std::string_view name,
                                          const korvel::OperationMeta& meta) {
  auto client = Client(meta);
  auto [found, err] = client->SearchProperties(
      ctx, vobo::SearchRequest{.Key = vobo::SearchKeyPropertyName, .Value = std::string(name)});
  if (err) return {{}, err};
  if (found.Versions.Items.empty()) {
    return {{}, base::Errorf("%w: %s", ErrPropertyNotFound, name)};
  }

  // Later hits are ignored. The emptiness check above must stay ahead of this, as front() on an
  // empty list is undefined.
  const auto& item = found.Versions.Items.front();
  auto [resp, get_err] = client->GetProperty(ctx, vobo::GetPropertyRequest{
                                                      .ContractID = item.ContractID,
                                                      .GroupID = item.GroupID,
                                                      .PropertyID = item.PropertyID,
                                                  });
  if (get_err) return {{}, get_err};
  if (resp.Properties.Items.empty()) {
    return {{}, base::Errorf("%w: %s", ErrPropertyNotFound, name)};
  }
  return {resp.Properties.Items.front(), nullptr};
}

// Letter case is ignored but nothing is trimmed: "Prod" becomes "PROD" and gives production, while
// " prod" and "" are not recognized.
base::Result<vobo::ActivationNetwork> NetworkAlias(std::string_view network) {
  std::string upper(network);
  // The lambda takes unsigned char because toupper is undefined for negative char values, which
  // non-ASCII bytes can be.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == "STAGING" || upper == "STAGE" || upper == "STAG" || upper == "S") {
    return {vobo::ActivationNetworkStaging, nullptr};
  }
  if (upper == "PRODUCTION" || upper == "PROD" || upper == "P") {
    return {vobo::ActivationNetworkProduction, nullptr};
  }
  return {{}, errNetworkNotRecognized};
}

// Built on the first call and shared by all later ones, hence const. Its attribute names must
// match the keys flattenHostnames puts in the status map.
std::shared_ptr<const sdk::schema::Resource> certStatusResource() {
  static const auto block = [] {
    auto r = std::make_shared<sdk::schema::Resource>();
    for (const char* name : {"target", "hostname", "production_status", "staging_status"}) {
      r->Schema[name] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
    }
    return std::shared_ptr<const sdk::schema::Resource>(std::move(r));
  }();
  return block;
}

// Gives one map per hostname, in input order.
AnyList flattenHostnames(const std::vector<vobo::Hostname>& hostnames) {
  AnyList out;
  out.reserve(hostnames.size());
  for (const auto& h : hostnames) {
    AnyMap status;
    const vobo::CertStatusItem none;
    // Without a certificate status the empty record stands in, so cert_status still holds one map,
    // with default hostname and target and neither status key.
    const vobo::CertStatusItem& cert = h.CertStatus ? *h.CertStatus : none;
    status["hostname"] = cert.ValidationCname.Hostname;
    status["target"] = cert.ValidationCname.Target;
    // Only the first entry counts; for an empty list the key is left out rather than set to "".
    if (!cert.Staging.empty()) status["staging_status"] = cert.Staging.front().Status;
    if (!cert.Production.empty()) status["production_status"] = cert.Production.front().Status;

    out.emplace_back(AnyMap{
        {"cname_from", h.CnameFrom},
        {"cname_to", h.CnameTo},
        {"cert_provisioning_type", h.CertProvisioningType},
        {"edge_hostname_id", h.EdgeHostnameID},
        {"cname_type", h.CnameType.value},
        {"cert_status", AnyList{Any(std::move(status))}},
    });
  }
  return out;
}

// Sets in name order and stops at the first failure, without undoing earlier ones: if "b" of "a",
// "b", "c" fails, "a" stays set and "c" is not tried.
base::error rdSetAttrs(const base::Context& ctx, sdk::schema::ResourceData* d,
                       const std::map<std::string, Any>& attrs) {
  for (const auto& [name, value] : attrs) {
    if (auto err = d->Set(name, value)) {
      LoggerFromContext(ctx).WithError(err).Errorf("could not set %q", name);
      return err;
    }
  }
  return nullptr;
}

}  // namespace providers::property
