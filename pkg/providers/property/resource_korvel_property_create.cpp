/*
 * Creates a property and brings its first version into the configured shape.
 * resourcePropertyCreate resolves the identifiers, creates the property, stores its identifier at
 * once, then sends hostnames and rules as separate updates of version 1 and ends with a read that
 * fills the state. The helpers before it each build one request, log it and return the API's
 * error. The order matters: a failure after the creation returns with the identifier already set,
 * so the property is not lost from the state.
 */
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/log_fields.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

// The placeholder takes the rule format: "latest" gives
// application/vnd.korvel.voborules.latest+json.
constexpr std::string_view ruleFormatMediaType = "application/vnd.korvel.voborules.%s+json";

// Set: present with something other than "", an empty set or false.
bool isSet(ResourceData* d, std::string_view key) {
  return d->GetOk(key).ok;
}

Diagnostics errorDiag(const base::error& err) {
  return sdk::diag::FromErr(err);
}

// After a 404 of the create: which of group, contract and product is missing.
base::error diagnoseMissing(const base::Context& ctx, const korvel::OperationMeta& meta,
                            const base::error& create_err, std::string_view group_id,
                            std::string_view contract_id, std::string_view product_id) {
  // The lookups go from group to contract to product, and the first failure is the answer. The
  // product is looked up within the contract, so the contract has to be confirmed before it. A
  // lookup that fails for another reason than "not found" returns its own error in place of the
  // create's.
  if (auto [g, err] = getGroup(ctx, meta, group_id); err) {
    if (base::Is(err, ErrGroupNotFound)) {
      return base::New(base::Sprintf("%v: %s", ErrGroupNotFound, group_id));
    }
    return err;
  }
  if (auto [c, err] = getContract(ctx, meta, contract_id); err) {
    if (base::Is(err, ErrContractNotFound)) {
      return base::New(base::Sprintf("%v: %s", ErrContractNotFound, contract_id));
    }
    return err;
  }
  if (auto [p, err] = getProduct(ctx, meta, product_id, contract_id); err) {
    if (base::Is(err, ErrProductNotFound)) {
      return base::New(base::Sprintf("%v: %s", ErrProductNotFound, product_id));
    }
    return err;
  }
  // Group, contract and product all exist, so the 404 had another cause and the create's own error
  // is the best answer.
  return create_err;
}

}  // namespace

// Sent with the rules update, so that the API reads the body in the configured rule format.
tavrix::Header buildRuleFormatHeader(std::string_view rule_format) {
  return tavrix::Header{{"Content-Type", base::Sprintf(ruleFormatMediaType, rule_format)}};
}

// Returns the new identifier, or an empty one with the API's error. The error is passed on
// unchanged because the caller searches its text for a 404.
base::Result<std::string> createProperty(const base::Context& ctx, vobo::VOBO& client,
                                         std::string_view name, std::string_view group_id,
                                         std::string_view contract_id, std::string_view product_id,
                                         std::string_view rule_format) {
  vobo::CreatePropertyRequest req{
      .ContractID = std::string(contract_id),
      .GroupID = std::string(group_id),
      .Property = {.ProductID = std::string(product_id),
                   .PropertyName = std::string(name),
                   .RuleFormat = std::string(rule_format)},
  };
  auto log = LoggerFromContext(ctx);
  log.WithFields(logFields(req)->Fields()).Debug("creating property");
  auto [resp, err] = client.CreateProperty(ctx, req);
  if (err) {
    log.WithFields(logFields(req)->Fields()).WithError(err).Error("could not create property");
    return {{}, err};
  }
  log.WithFields(logFields(req, resp)->Fields()).Info("property created");
  return {resp.PropertyID, nullptr};
}

// Fills one of two forms. Text that QuickCanonicalRules accepts goes into json and needs no
// records; other text is parsed into records, and a parse error is returned with an empty result.
base::Result<RulesToSend> rulesToSend(std::string_view text) {
  RulesToSend out;
  if (auto canonical = vobo::QuickCanonicalRules(text, vobo::RulesCheck::AsSent)) {
    out.json = std::move(*canonical);
    return {std::move(out), nullptr};
  }
  if (auto err = vobo::UnmarshalRules(text, out.records)) return {{}, err};
  return {std::move(out), nullptr};
}

// Takes rules by value and moves both forms into the request, where at most one of them is filled.
// The update goes to property.LatestVersion and asks the API to validate the tree.
base::error updatePropertyRules(const base::Context& ctx, vobo::VOBO& client,
                                const vobo::Property& property, RulesToSend rules) {
  vobo::UpdateRulesRequest req{
      .PropertyID = property.PropertyID,
      .PropertyVersion = property.LatestVersion,
      .ContractID = property.ContractID,
      .GroupID = property.GroupID,
      .ValidateRules = true,
      .Rules = std::move(rules.records),
      .RulesJSON = std::move(rules.json),
  };
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("fetching property rules");
  // The answer's tree is not needed: read as text, a plain one costs no records.
  auto [resp, err] = client.UpdateRuleTreeText(ctx, req);
  if (err) {
    log.WithError(err).Error("could not update property rules");
    return err;
  }
  log.WithFields(logFields(resp)->Fields()).Info("updated property rules");
  return nullptr;
}

base::error updatePropertyHostnames(const base::Context& ctx, vobo::VOBO& client,
                                    const vobo::Property& property,
                                    std::vector<vobo::Hostname> hostnames) {
  vobo::UpdatePropertyVersionHostnamesRequest req{
      .PropertyID = property.PropertyID,
      .PropertyVersion = property.LatestVersion,
      .ContractID = property.ContractID,
      .GroupID = property.GroupID,
      .ValidateHostnames = false,
      .IncludeCertStatus = false,
      .Hostnames = std::move(hostnames),
  };
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("updating property hostnames");
  auto [resp, err] = client.UpdatePropertyVersionHostnames(ctx, req);
  if (err) {
    bool default_cert = false;
    // The list was moved into req, so it has to be read from there; the hostnames parameter no
    // longer holds it.
    for (const auto& h : req.Hostnames) {
      if (h.CertProvisioningType == "DEFAULT") default_cert = true;
    }
    // The two clearer messages speak of cert_provisioning_type = 'DEFAULT', so they replace the
    // API's error only when at least one hostname asked for such a certificate.
    if (default_cert) {
      if (base::Is(err, vobo::ErrSBDNotEnabled)) {
        err = base::New(base::Sprintf(
            "%s: not possible to use cert_provisioning_type = 'DEFAULT' as secure-by-default is "
            "not enabled in this account",
            vobo::ErrUpdateHostnames->Text()));
      }
      if (base::Is(err, vobo::ErrDefaultCertLimitReached)) {
        err = base::New(base::Sprintf(
            "%s: not possible to use cert_provisioning_type = 'DEFAULT' as the limit for DEFAULT "
            "certificates has been reached",
            vobo::ErrUpdateHostnames->Text()));
      }
    }
    log.WithError(err).Error("could not modify the hostnames for a property version");
    return err;
  }
  log.WithFields(logFields(resp)->Fields()).Info("property hostnames updated");
  return nullptr;
}

Diagnostics resourcePropertyCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyCreate", korvel::LogPlacement::ContextWithLogger);
  if (!op) return op.Diagnostics();

  // Checked before the first API call, so an unsupported attribute fails without leaving a
  // property behind.
  for (const auto& attr : resPropForbiddenAttrs) {
    if (isSet(d, attr)) {
      return sdk::diag::Errorf("unsupported attribute: %q See the Korvel Terraform Upgrade Guide",
                               attr);
    }
  }

  std::string name = d->Get("name").StringValue();
  // The value may come from either of two attributes. AddPrefix then brings it to the prefixed
  // form used in the requests, the lookups and the state; contract and product are handled the
  // same way.
  auto [group, gerr] = tf::ResolveKeyStringState(d, "group_id", "group");
  if (gerr) return errorDiag(gerr);
  std::string group_id = tools::AddPrefix(group, GroupPrefix);
  auto [contract, cerr] = tf::ResolveKeyStringState(d, "contract_id", "contract");
  if (cerr) return errorDiag(cerr);
  std::string contract_id = tools::AddPrefix(contract, ContractPrefix);
  auto [product, perr] = tf::ResolveKeyStringState(d, "product_id", "product");
  if (perr) return errorDiag(perr);
  std::string product_id = tools::AddPrefix(product, ProductPrefix);

  std::string rule_format = d->Get("rule_format").StringValue();
  const Any rules_value = d->Get("rules");  // shares the text, which can be megabytes
  // A reference into rules_value, which therefore has to stay alive until the rules are parsed
  // below.
  const std::string& rules_json = rules_value.StringValue();

  auto [property_id, err] =
      createProperty(op.Ctx(), op.API(), name, group_id, contract_id, product_id, rule_format);
  if (err) {
    // The status is recognised from the error's text, so the key, the single space and the number
    // have to appear exactly like this. Other errors are returned as they are.
    if (err->Text().find("\"statusCode\": 404") != std::string::npos) {
      return errorDiag(
          diagnoseMissing(op.Ctx(), op.Meta(), err, group_id, contract_id, product_id));
    }
    return errorDiag(err);
  }
  // Set before the remaining steps: when one of them fails, Terraform still knows the property and
  // can manage it.
  d->SetId(property_id);

  // Writes the prefixed identifiers back, so the state holds the same form that was sent even if
  // the configuration left the prefix out.
  if (auto err = rdSetAttrs(op.Ctx(), d,
                            {{"group_id", Any(group_id)},
                             {"contract_id", Any(contract_id)},
                             {"product_id", Any(product_id)},
                             {"product", Any(product_id)}})) {
    return errorDiag(err);
  }

  // A new property begins with version 1, and both updates below are addressed to it through
  // LatestVersion.
  vobo::Property property{.ContractID = contract_id,
                          .GroupID = group_id,
                          .LatestVersion = 1,
                          .ProductID = product_id,
                          .PropertyID = property_id,
                          .PropertyName = name};

  auto [set, herr] = tf::GetSetValue("hostnames", d);
  // Hostnames that cannot be read are logged and skipped, and an empty set sends no request. An
  // update that the API refuses ends the create before the rules are sent.
  if (herr) {
    op.Log().Warnf("hostnames not set in ResourceData: %s", herr->Text());
  } else {
    auto hostnames = hostnamesFromSet(set);
    if (!hostnames.empty()) {
      if (auto err = updatePropertyHostnames(op.Ctx(), op.API(), property, std::move(hostnames))) {
        return errorDiag(err);
      }
    }
  }

  // Without rules in the configuration no rules update is made.
  if (!rules_json.empty()) {
    auto [rules, rerr] = rulesToSend(rules_json);
    if (rerr) {
      op.Log().WithError(rerr).Error("failed to unmarshal property rules");
      return sdk::diag::Errorf("rules are not valid JSON: %s", rerr);
    }
    // The Content-Type header is added to a context of its own, so it applies to the rules update
    // and not to the read at the end. An empty rule_format leaves the context as it was.
    base::Context rules_ctx = op.Ctx();
    if (!rule_format.empty()) {
      rules_ctx = session::ContextWithOptions(
          op.Ctx(), {session::WithContextHeaders(buildRuleFormatHeader(rule_format))});
    }
    if (auto err = updatePropertyRules(rules_ctx, op.API(), property, std::move(rules))) {
      // Partial mode keeps the refused rules from being saved as if they had been applied, so the
      // next plan shows the difference again.
      d->Partial(true);
      return errorDiag(err);
    }
  }

  // Reading the property back fills the state from what the API now holds.
  return resourcePropertyRead(op.Ctx(), d, m);
}

}  // namespace providers::property
