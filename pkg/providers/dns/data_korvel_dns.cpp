// The data sources korvel_authorities_set (the name servers of a contract) and
// korvel_dns_record_set (the record data of one name and type).
#include <algorithm>
#include <memory>
#include <string>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/dns/provider.h"

namespace providers::dns {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Strips the contract's prefix, asks the API for its name servers, then stores them sorted under
// "authorities". Each failing step returns its diagnostics at once, so the later steps can rely on
// the earlier results.
Diagnostics dataSourceAuthoritiesSetRead(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceDNSAuthoritiesRead");
  // Must come before op is used for logging or API calls. A failed start hands back the
  // diagnostics that op already carries.
  if (!op) return op.Diagnostics();
  auto [contract, err] = tf::GetStringValue("contract", d);
  if (err) return sdk::diag::FromErr(err);
  // Drops the prefix only when it opens the value: "ctr_C-1" becomes "C-1", and "C-1" stays as it
  // is. The bare form is used for the log, the lookup and the id alike.
  if (contract.rfind("ctr_", 0) == 0) contract.erase(0, 4);
  op.Log().WithField("contractid", contract).Debug("Start Searching for authority records");
  auto [names, lerr] = op.API().GetNameServerRecordList(op.Ctx(), contract);
  if (lerr) {
    return failure(base::Sprintf("error looking up ns records for %s", contract), lerr);
  }
  op.Log().WithField("records", base::Sprintf("%v", names)).Debug("Searching for records");
  // Sorted so that the same names returned in another order give the same list and show no change
  // in the state.
  std::sort(names.begin(), names.end());
  if (auto serr = d->Set("authorities", Any(names))) {
    return storeFailure(serr);
  }
  // Set last, so a read that failed above returns without having set an id.
  d->SetId(contract);
  return {};
}

// Collects the three inputs, fetches the matching record data and stores it sorted. The first
// input that can't be read ends the call before any API request.
Diagnostics dataSourceDNSRecordSetRead(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceDNSRecordSetRead");
  if (!op) return op.Diagnostics();
  std::string values[3];
  const char* keys[] = {"zone", "host", "record_type"};
  // Position ties each key to its value: values[0] is the zone, values[1] the host and values[2]
  // the record type. The binding after the loop unpacks them in that order, so reordering keys
  // means reordering the names there too.
  for (int i = 0; i < 3; ++i) {
    auto [v, err] = tf::GetStringValue(keys[i], d);
    if (err) return sdk::diag::FromErr(err);
    values[i] = std::move(v);
  }
  const auto& [zone, host, recordType] = values;
  op.Log()
      .WithFields({{"zone", zone}, {"host", host}, {"recordtype", recordType}})
      .Debug("Start Searching for records");
  auto [rdata, err] = op.API().GetRdata(op.Ctx(), zone, host, recordType);
  if (err) return failure(base::Sprintf("Failed retrieving recordset: %s", host), err);
  op.Log().WithField("rdata", base::Sprintf("%v", rdata)).Debug("Recordset found.");
  // The order is by text, not by number, so "10 b" comes before "9 a". It only has to be the same
  // on each read.
  std::sort(rdata.begin(), rdata.end());
  if (auto serr = d->Set("rdata", Any(rdata))) {
    return storeFailure(serr);
  }
  d->SetId(host);
  return {};
}

}  // namespace

// The contract is the one input; "authorities" is computed and filled by the read function. The
// keys here must match the strings that function passes to GetStringValue and Set.
std::shared_ptr<sdk::schema::Resource> dataSourceAuthoritiesSet() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["contract"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->Schema["authorities"] =
      Schema{.Type = sdk::schema::TypeList,
             .Computed = true,
             .Elem = sdk::schema::Elem(Schema{.Type = sdk::schema::TypeString})};
  r->ReadContext = dataSourceAuthoritiesSetRead;
  return r;
}

std::shared_ptr<sdk::schema::Resource> dataSourceDNSRecordSet() {
  auto r = std::make_shared<sdk::schema::Resource>();
  // The inputs differ only in their description, so this builds a required string field for each
  // of them.
  auto text = [](const char* description) {
    return Schema{.Type = sdk::schema::TypeString, .Required = true, .Description = description};
  };
  r->Schema["zone"] = text("The domain zone, including any nested subdomains");
  r->Schema["host"] = text("The base credential hostname without the protocol");
  r->Schema["record_type"] = text("The DNS record type");
  // Computed, so its value comes from the read function's Set call and not from the configuration.
  r->Schema["rdata"] =
      Schema{.Type = sdk::schema::TypeList,
             .Computed = true,
             .Description = "An array of data strings that represent multiple records within a set",
             .Elem = sdk::schema::Elem(Schema{.Type = sdk::schema::TypeString})};
  r->ReadContext = dataSourceDNSRecordSetRead;
  return r;
}

}  // namespace providers::dns
