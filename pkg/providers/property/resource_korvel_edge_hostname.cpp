#include "pkg/providers/property/resource_korvel_edge_hostname.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "apiclient/pkg/jelo/jelo.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"
#include "sdk/schema/resource_diff.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The API spells the dual-stack behaviour differently from the configuration.
constexpr std::string_view ipv6ComplianceBehavior = "IPV6_COMPLIANCE";
constexpr std::string_view ipv6DualStackBehavior = "IPV6_IPV4_DUALSTACK";

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::string dotted(std::string_view suffix) {
  return "." + std::string(suffix);
}

// The platform may list names with capitals that the state holds in lower case.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && lower(a) == lower(b);
}

bool endsWithAnySuffix(std::string_view s) {
  return s.ends_with(EnhancedTLSSuffix) || s.ends_with(StandardTLSSuffix) ||
         s.ends_with(SharedCertSuffix);
}

// The host name without one trailing dotted suffix.
std::string trimSuffix(std::string_view hostname, std::string_view suffix) {
  std::string tail = dotted(suffix);
  if (hostname.ends_with(tail)) hostname.remove_suffix(tail.size());
  return std::string(hostname);
}

base::error edgeHostnameSetValue(ResourceData* d, std::string_view key, const Any& value) {
  return korvel::SetValues(d, {{key, value}});
}

// Stores each pair in order; the first failure ends it.
base::error setInOrder(ResourceData* d,
                       std::initializer_list<std::pair<std::string_view, Any>> kv) {
  for (const auto& [key, value] : kv) {
    if (auto err = edgeHostnameSetValue(d, key, value)) return err;
  }
  return nullptr;
}

// Go's %#v of the create record, for the log.
std::string goSyntax(const vobo::EdgeHostnameCreate& r) {
  std::string use_cases;
  if (r.UseCases.empty()) {
    use_cases = "[]vobo.UseCase(nil)";
  } else {
    use_cases = "[]vobo.UseCase{";
    for (size_t i = 0; i < r.UseCases.size(); ++i) {
      const auto& u = r.UseCases[i];
      if (i > 0) use_cases += ", ";
      use_cases += base::Sprintf("vobo.UseCase{Option:%q, Type:%q, UseCase:%q}", u.Option, u.Type,
                                 u.UseCaseName);
    }
    use_cases += "}";
  }
  return base::Sprintf(
      "vobo.EdgeHostnameCreate{ProductID:%q, DomainPrefix:%q, DomainSuffix:%q, Secure:%t, "
      "SecureNetwork:%q, SlotNumber:%d, IPVersionBehavior:%q, CertEnrollmentID:%d, UseCases:%s}",
      r.ProductID, r.DomainPrefix, r.DomainSuffix, r.Secure, r.SecureNetwork, r.SlotNumber,
      r.IPVersionBehavior, r.CertEnrollmentID, use_cases);
}

base::Result<std::vector<vobo::UseCase>> decodeUseCases(std::string_view text) {
  std::vector<vobo::UseCase> out;
  if (auto err = base::json::Unmarshal(text, out)) return {{}, err};
  return {std::move(out), nullptr};
}

// A configured list, with the error the plan and the create both give a text that is no list.
base::Result<std::vector<vobo::UseCase>> configuredUseCases(std::string_view text) {
  auto [cases, err] = decodeUseCases(text);
  if (err) return {{}, base::Errorf("error while un-marshaling use cases JSON: %s", err->Text())};
  return {std::move(cases), nullptr};
}

std::string textOf(const Any& v) {
  const std::string* s = v.AsString();
  return s ? *s : std::string();
}

// The same use cases the same number of times, in any order.
bool sameUseCases(const std::vector<vobo::UseCase>& a, const std::vector<vobo::UseCase>& b) {
  if (a.size() != b.size()) return false;
  using Key = std::tuple<std::string_view, std::string_view, std::string_view>;
  std::map<Key, int> counts;
  for (const auto& u : a) ++counts[Key{u.Option, u.Type, u.UseCaseName}];
  for (const auto& u : b) {
    auto it = counts.find(Key{u.Option, u.Type, u.UseCaseName});
    if (it == counts.end()) return false;
    if (--it->second == 0) counts.erase(it);
  }
  return counts.empty();
}

// The platform has no call that changes an existing edge hostname's use cases: what it holds is
// shown in the JSON a configuration can take as it stands.
std::string useCasesHeld(const std::vector<vobo::UseCase>& held) {
  if (held.empty()) return "[]";
  auto [text, err] = base::json::Marshal(held);
  return err ? std::string("[]") : text;
}

std::string useCasesKept(const std::vector<vobo::UseCase>& held) {
  return base::Sprintf(
      "the platform keeps an edge hostname's use cases, and holds %s for it: write that list in "
      "use_cases or leave use_cases out",
      useCasesHeld(held));
}

// Replacing the edge hostname would only adopt it again, so a changed list on the same name is
// refused at plan. A list still unknown passes: the plan Terraform makes at apply judges it.
base::error refuseUseCasesChange(const base::Context&, sdk::schema::ResourceDiff* d,
                                 const std::any&) {
  if (!d->NewValueKnown("use_cases")) return nullptr;
  if (d->Id().empty()) {
    // An empty list configured is none: the platform's list is what the create stores. The
    // suppressor finds it the same as no value and keeps the planned null, so the configuration
    // says what was written.
    auto [written, err] = decodeUseCases(textOf(tf::NewRawConfig(d).GetOk("use_cases").value));
    if (!err && written.empty()) return d->SetNewComputed("use_cases");
    return nullptr;
  }
  if (!d->NewValueKnown("edge_hostname") || d->HasChange("edge_hostname") ||
      !d->HasChange("use_cases")) {
    return nullptr;
  }
  auto [stored, configured] = d->GetChange("use_cases");
  if (auto [cases, err] = configuredUseCases(textOf(configured)); err) return err;
  std::vector<vobo::UseCase> held;
  if (std::string text = textOf(stored); !text.empty()) held = decodeUseCases(text).value;
  return base::Errorf("use_cases cannot be changed on edge hostname %q: %s",
                      textOf(d->Get("edge_hostname")), useCasesKept(held));
}

Schema prefixed(std::string_view prefix, bool deprecated, std::string_view name) {
  Schema s{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .StateFunc = addPrefixToState(std::string(prefix)),
  };
  if (deprecated) s.Deprecated = korvel::DeprecatedSettingNotice(name);
  return s;
}

}  // namespace

EdgeHostnameDomain parseEdgeHostname(std::string_view hostname) {
  if (hostname.ends_with(dotted(StandardTLSSuffix))) {
    return {std::string(StandardTLSSuffix), vobo::SecureNetworkStandardTLS};
  }
  if (hostname.ends_with(dotted(EnhancedTLSSuffix))) {
    return {std::string(EnhancedTLSSuffix), vobo::SecureNetworkEnhancedTLS};
  }
  if (hostname.ends_with(dotted(SharedCertSuffix))) {
    return {std::string(SharedCertSuffix), vobo::SecureNetworkSharedCert};
  }
  return {std::string(StandardTLSSuffix), ""};
}

std::string appendDefaultSuffixToEdgeHostname(const Any& value) {
  const std::string* s = value.AsString();
  std::string v = lower(s ? *s : value.String());
  if (endsWithAnySuffix(v)) return v;
  return v + dotted(StandardTLSSuffix);
}

bool diffSuppressEdgeHostname(const std::string&, const std::string& old_value,
                              const std::string& new_value, ResourceData*) {
  std::string o = lower(old_value);
  std::string n = lower(new_value);
  if (o == n) return true;
  if (endsWithAnySuffix(n)) return false;
  return o == n + dotted(StandardTLSSuffix);
}

bool suppressEdgeHostnameUseCases(const std::string&, const std::string& old_value,
                                  const std::string& new_value, ResourceData*) {
  if (old_value == new_value) return true;
  // None configured leaves the platform's, which it keeps whatever a configuration says; an
  // empty list or null is none.
  if (new_value.empty()) return true;
  auto [new_cases, new_err] = decodeUseCases(new_value);
  if (!new_err && new_cases.empty()) return true;
  auto log = korvel::Log("VOBO", "suppressEdgeHostnameUseCases");
  auto [old_cases, old_err] = decodeUseCases(old_value);
  // None stored is the empty text, which no list decodes from.
  if (old_err && !old_value.empty()) {
    log.Errorf("Unable to unmarshal 'old' use cases: %s", old_err);
    return false;
  }
  if (new_err) {
    log.Errorf("Unable to unmarshal 'new' use cases: %s", new_err);
    return false;
  }
  return sameUseCases(old_cases, new_cases);
}

base::Result<vobo::EdgeHostnameGetItem> findEdgeHostname(
    const std::vector<vobo::EdgeHostnameGetItem>& items, std::string_view hostname) {
  std::string name = lower(hostname);
  if (!name.empty()) {
    std::string_view suffix =
        name.ends_with(EnhancedTLSSuffix) ? EnhancedTLSSuffix : StandardTLSSuffix;
    if (name.ends_with(SharedCertSuffix)) suffix = SharedCertSuffix;
    std::string prefix = trimSuffix(name, suffix);
    for (const auto& item : items) {
      if (sameName(item.DomainPrefix, prefix) && sameName(item.DomainSuffix, suffix)) {
        return {item, nullptr};
      }
    }
  }
  return {{}, base::Errorf("%w: %s", ErrEdgeHostnameNotFound, name)};
}

base::Result<std::string> useCases2JSON(const std::vector<vobo::UseCase>& use_cases) {
  if (use_cases.empty()) return {std::string(), nullptr};
  return base::json::MarshalIndent(use_cases, "", "  ");
}

Diagnostics resourceSecureEdgeHostNameCreate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecureEdgeHostNameCreate");
  if (!op) return op.Diagnostics();

  std::string group = korvel::IdentifierPairValue(d, "group_id", "group", GroupPrefix);
  if (auto err = setInOrder(d, {{"group_id", group}, {"group", group}})) {
    return sdk::diag::FromErr(err);
  }
  std::string contract = korvel::IdentifierPairValue(d, "contract_id", "contract", ContractPrefix);
  if (auto err = setInOrder(d, {{"contract_id", contract}, {"contract", contract}})) {
    return sdk::diag::FromErr(err);
  }
  op.Log().Debugf("Edgehostnames GROUP = %v", group);
  op.Log().Debugf("Edgehostnames CONTRACT = %v", contract);

  auto [product, product_err] = tf::ResolveKeyStringState(d, "product_id", "product");
  if (product_err) {
    return sdk::diag::Errorf("one of `%s` must be specified for creation", "product_id, product");
  }
  product = tools::AddPrefix(product, ProductPrefix);
  if (auto err = setInOrder(d, {{"product_id", product}, {"product", product}})) {
    return sdk::diag::FromErr(err);
  }

  auto [list, list_err] = op.API().GetEdgeHostnames(
      ctx, vobo::GetEdgeHostnamesRequest{.ContractID = contract, .GroupID = group});
  if (list_err) return sdk::diag::FromErr(list_err);

  // The name as the state function stores it, so that the read finds what was created.
  std::string hostname =
      appendDefaultSuffixToEdgeHostname(Any(korvel::StringAt(d, "edge_hostname")));
  EdgeHostnameDomain domain = parseEdgeHostname(hostname);
  vobo::EdgeHostnameCreate request{
      .ProductID = product,
      .DomainPrefix = trimSuffix(hostname, domain.suffix),
      .DomainSuffix = domain.suffix,
      .SecureNetwork = domain.secure_network,
      .IPVersionBehavior = upper(korvel::StringAt(d, "ip_behavior")),
  };

  // The last listed edge hostname of the same name is adopted.
  const vobo::EdgeHostnameGetItem* existing = nullptr;
  for (const auto& item : list.EdgeHostnames.Items) {
    if (sameName(item.DomainPrefix, request.DomainPrefix) &&
        sameName(item.DomainSuffix, request.DomainSuffix)) {
      existing = &item;
    }
  }

  auto [certificate, cert_err] = tf::GetIntValue("certificate", d);
  if (cert_err) {
    if (!base::Is(cert_err, tf::ErrValueMissing)) return sdk::diag::FromErr(cert_err);
    if (domain.secure_network == vobo::SecureNetworkEnhancedTLS) {
      return sdk::diag::Errorf(
          "a certificate enrollment ID is required for Enhanced TLS edge hostnames with '%s' "
          "suffix",
          EnhancedTLSSuffix);
    }
    certificate = 0;
  }
  request.CertEnrollmentID = certificate;
  request.SlotNumber = static_cast<int64_t>(certificate);

  auto [use_cases_text, uc_err] = tf::GetStringValue("use_cases", d);
  if (uc_err && !base::Is(uc_err, tf::ErrValueMissing)) return sdk::diag::FromErr(uc_err);
  if (!use_cases_text.empty()) {
    auto [use_cases, decode_err] = configuredUseCases(use_cases_text);
    if (decode_err) return sdk::diag::FromErr(decode_err);
    request.UseCases = std::move(use_cases);
  }

  if (existing) {
    // Adopting sends nothing, so use cases other than the platform's would never be made.
    if (!request.UseCases.empty() && !sameUseCases(existing->UseCases, request.UseCases)) {
      return sdk::diag::Errorf("use_cases differ from those of the existing edge hostname %q: %s",
                               hostname, useCasesKept(existing->UseCases));
    }
    d->SetId(existing->ID);
  } else {
    op.Log().Debugf("Creating new edge hostname: %s", goSyntax(request));
    auto [created, create_err] = op.API().CreateEdgeHostname(
        ctx, vobo::CreateEdgeHostnameRequest{
                 .ContractID = contract, .GroupID = group, .EdgeHostname = request});
    if (create_err) return sdk::diag::FromErr(create_err);
    d->SetId(created.EdgeHostnameID);
  }
  op.Log().Debugf("Resulting EHN Id: %s ", d->Id());
  return resourceSecureEdgeHostNameRead(ctx, d, m);
}

Diagnostics resourceSecureEdgeHostNameRead(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecureEdgeHostNameRead");
  if (!op) return op.Diagnostics();

  std::string group = korvel::IdentifierPairValue(d, "group_id", "group", GroupPrefix);
  std::string contract = korvel::IdentifierPairValue(d, "contract_id", "contract", ContractPrefix);
  std::string product = korvel::IdentifierPairValue(d, "product_id", "product", ProductPrefix);
  if (auto err = setInOrder(d, {{"group_id", group},
                                {"group", group},
                                {"contract_id", contract},
                                {"contract", contract},
                                {"product_id", product},
                                {"product", product}})) {
    return sdk::diag::FromErr(err);
  }
  op.Log().Debugf("Edgehostnames GROUP = %v", group);
  op.Log().Debugf("Edgehostnames CONTRACT = %v", contract);

  auto [list, list_err] = op.API().GetEdgeHostnames(
      ctx, vobo::GetEdgeHostnamesRequest{.ContractID = contract, .GroupID = group});
  if (list_err) return sdk::diag::FromErr(list_err);

  auto [found, find_err] =
      findEdgeHostname(list.EdgeHostnames.Items, korvel::StringAt(d, "edge_hostname"));
  if (find_err) return sdk::diag::FromErr(find_err);

  auto [use_cases, json_err] = useCases2JSON(found.UseCases);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto err = edgeHostnameSetValue(d, "use_cases", use_cases)) return sdk::diag::FromErr(err);
  // A spelling that differs only in case is the same name: the state keeps its lower case.
  if (!sameName(found.Domain,
                appendDefaultSuffixToEdgeHostname(Any(korvel::StringAt(d, "edge_hostname"))))) {
    if (auto err = edgeHostnameSetValue(d, "edge_hostname", found.Domain))
      return sdk::diag::FromErr(err);
  }
  d->SetId(found.ID);
  return {};
}

Diagnostics resourceSecureEdgeHostNameUpdate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecureEdgeHostNameUpdate");
  if (!op) return op.Diagnostics();
  if (!d->HasChange("ip_behavior")) return resourceSecureEdgeHostNameRead(ctx, d, m);

  auto [hostname, host_err] = tf::GetStringValue("edge_hostname", d);
  if (host_err) return sdk::diag::FromErr(host_err);
  std::string zone = parseEdgeHostname(hostname).suffix;

  auto [behavior, behavior_err] = tf::GetStringValue("ip_behavior", d);
  if (behavior_err) return sdk::diag::FromErr(behavior_err);

  auto [emails_list, emails_err] = tf::GetListValue("status_update_email", d);
  if (emails_err && !base::Is(emails_err, tf::ErrValueMissing)) {
    return sdk::diag::FromErr(emails_err);
  }
  if (emails_list.empty()) {
    return sdk::diag::Errorf("%q is a required parameter to update an edge hostname",
                             "status_update_email");
  }
  std::vector<std::string> emails;
  emails.reserve(emails_list.size());
  for (const auto& e : emails_list) {
    const std::string* s = e.AsString();
    if (!s) {
      return sdk::diag::Errorf("%q must hold e-mail addresses, got %s", "status_update_email",
                               e.TypeName());
    }
    emails.push_back(*s);
  }

  op.Log().Debugf("Proceeding to update /ipVersionBehavior for %s", hostname);
  if (behavior == ipv6ComplianceBehavior) behavior = std::string(ipv6DualStackBehavior);

  std::string record_name = hostname;
  std::string zone_tail = dotted(zone);
  for (size_t at = record_name.find(zone_tail); at != std::string::npos;
       at = record_name.find(zone_tail, at)) {
    record_name.erase(at, zone_tail.size());
  }

  auto [resp, update_err] = JeloClient(op.Meta())->UpdateEdgeHostname(
      ctx, jelo::UpdateEdgeHostnameRequest{
               .DNSZone = zone,
               .RecordName = record_name,
               .StatusUpdateEmail = emails,
               .Comments = base::Sprintf("change /ipVersionBehavior to %s", behavior),
               .Body = {jelo::UpdateEdgeHostnameRequestBody{
                   .Op = jelo::PatchOpReplace,
                   .Path = jelo::PatchPathIPVersionBehavior,
                   .Value = behavior,
               }},
           });
  if (update_err) {
    if (auto restore_err = tf::RestoreOldValues(d, {"ip_behavior"})) {
      return sdk::diag::Errorf(
          "%s failed. No changes were written to server:\n%s\n\nFailed to restore previous local "
          "schema values. The schema will remain in tainted state:\n%s",
          jelo::ErrUpdateEdgeHostname->Text(), update_err->Text(), restore_err->Text());
    }
    return sdk::diag::FromErr(update_err);
  }
  return resourceSecureEdgeHostNameRead(ctx, d, m);
}

Diagnostics resourceSecureEdgeHostNameDelete(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecureEdgeHostNameDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("DELETING");
  op.Log().Info(
      "VOBO does not support edge hostname deletion - resource will only be removed from state");
  d->SetId("");
  op.Log().Debug("DONE");
  return {};
}

base::Result<sdk::schema::ResourceDataList> resourceSecureEdgeHostNameImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecureEdgeHostNameImport");
  if (!op) return {{}, op.Err()};
  std::string id = d->Id();
  std::vector<std::string> parts = korvel::SplitID(id, ',');
  if (parts.size() < 3) {
    return {{},
            base::Errorf("comma-separated list of EdgehostNameID, contractID and groupID has to "
                         "be supplied in import: %s",
                         id)};
  }
  std::string contract = tools::AddPrefix(parts[1], ContractPrefix);
  std::string group = tools::AddPrefix(parts[2], GroupPrefix);

  auto [resp, err] = op.API().GetEdgeHostname(
      ctx, vobo::GetEdgeHostnameRequest{
               .EdgeHostnameID = parts[0], .ContractID = contract, .GroupID = group});
  if (err) return {{}, err};

  if (auto set_err = setInOrder(d.get(), {{"contract", resp.ContractID},
                                          {"contract_id", resp.ContractID},
                                          {"group", resp.GroupID},
                                          {"group_id", resp.GroupID}})) {
    return {{}, set_err};
  }
  auto [use_cases, json_err] = useCases2JSON(resp.EdgeHostname.UseCases);
  if (json_err) return {{}, json_err};
  if (auto set_err = setInOrder(d.get(), {{"use_cases", use_cases},
                                          {"edge_hostname", resp.EdgeHostname.Domain},
                                          {"ip_behavior", resp.EdgeHostname.IPVersionBehavior}})) {
    return {{}, set_err};
  }
  d->SetId(parts[0]);
  return {{d}, nullptr};
}

std::shared_ptr<sdk::schema::Resource> resourceSecureEdgeHostName() {
  auto r = std::make_shared<sdk::schema::Resource>();
  Schema product = prefixed(ProductPrefix, true, "product");
  product.ConflictsWith = {"product_id"};
  r->Schema["product"] = std::move(product);
  r->Schema["product_id"] = prefixed(ProductPrefix, false, "product_id");
  r->Schema["contract"] = prefixed(ContractPrefix, true, "contract");
  Schema contract_id = prefixed(ContractPrefix, false, "contract_id");
  contract_id.ExactlyOneOf = {"contract_id", "contract"};
  r->Schema["contract_id"] = std::move(contract_id);
  r->Schema["group"] = prefixed(GroupPrefix, true, "group");
  Schema group_id = prefixed(GroupPrefix, false, "group_id");
  group_id.ExactlyOneOf = {"group_id", "group"};
  r->Schema["group_id"] = std::move(group_id);
  r->Schema["edge_hostname"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ForceNew = true,
      .DiffSuppressFunc = diffSuppressEdgeHostname,
      .StateFunc = appendDefaultSuffixToEdgeHostname,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["ip_behavior"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->Schema["status_update_email"] = Schema{
      .Type = sdk::schema::TypeList,
      .Optional = true,
      .Description =
          "Email address that should receive updates on the IP behavior update "
          "request. Required for update operation.",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->Schema["certificate"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .ForceNew = true,
  };
  // Computed: the platform's list stands where the configuration sets none.
  r->Schema["use_cases"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .DiffSuppressFunc = suppressEdgeHostnameUseCases,
      .Description = "A JSON encoded list of use cases",
  };
  r->CreateContext = resourceSecureEdgeHostNameCreate;
  r->ReadContext = resourceSecureEdgeHostNameRead;
  r->UpdateContext = resourceSecureEdgeHostNameUpdate;
  r->DeleteContext = resourceSecureEdgeHostNameDelete;
  r->CustomizeDiff = refuseUseCasesChange;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceSecureEdgeHostNameImport};
  return r;
}

}  // namespace providers::property
