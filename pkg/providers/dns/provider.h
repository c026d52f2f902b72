// The DNS sub-provider: the product's legacy settings and their mapping in the configure step,
// its resources and data sources, the client every function takes, and the tables the record
// resource is keyed by (record types, one write lock per type, CERT mnemonics).
#pragma once

#include <any>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/pkg/dns/dns.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"

namespace providers::dns {

namespace api = ::dns;

inline constexpr std::string_view SubproviderName = "dns";
inline constexpr std::string_view SubproviderVersion = "v0.8.3";

inline constexpr std::string_view SettingDNSSection = "dns_section";
inline constexpr std::string_view SettingDNS = "dns";

class provider;
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<api::DNS> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();
  // The injected client, else a new one over the meta's session.
  std::shared_ptr<api::DNS> Client(const korvel::OperationMeta& meta) const;
};

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame: the "KorvelDNS" field naming the function, the logger in the session's
// request options.
using Operation = korvel::Operation<api::DNS>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function);

// Moves `dns` onto `config` and a `dns_section` other than "default" onto `config_section`.
base::error getConfigDNSV2Service(sdk::schema::ResourceData* d);

// An error of one element of the record's `target`, whose diagnostic points at that element.
class TargetElementError final : public base::ErrorValue {
 public:
  TargetElementError(std::string text, size_t index) : text_(std::move(text)), index_(index) {}
  std::string Text() const override { return text_; }
  size_t index() const { return index_; }

 private:
  std::string text_;
  size_t index_;
};

// One error diagnostic: the summary and the error's text as its detail, at the target element
// a TargetElementError names.
sdk::diag::Diagnostics failure(std::string summary, const base::error& err);
// A failed store: "setting property value: <the store's text>".
sdk::diag::Diagnostics storeFailure(const base::error& err);

// The 28 record types of the record resource, in their order.
inline constexpr std::array<std::string_view, 28> RecordTypes = {
    "A",         "AAAA",       "CNAME",  "LOC",   "NS",    "PTR",   "SPF",
    "TXT",       "AFSDB",      "DNSKEY", "DS",    "HINFO", "MX",    "NAPTR",
    "NSEC3",     "NSEC3PARAM", "RP",     "RRSIG", "SRV",   "SSHFP", "SOA",
    "KORVELCDN", "KORVELTLC",  "CAA",    "CERT",  "TLSA",  "SVCB",  "HTTPS"};

// One lock per record type: at most one write of a type in flight in the process. Null for a
// text that is no record type.
std::mutex* recordTypeLock(std::string_view recordType);

// The CERT certificate types by mnemonic; none for another text (exact case).
std::optional<int64_t> certTypeMnemonic(std::string_view mnemonic);

std::shared_ptr<sdk::schema::Resource> dataSourceAuthoritiesSet();
std::shared_ptr<sdk::schema::Resource> dataSourceDNSRecordSet();
std::shared_ptr<sdk::schema::Resource> resourceDNSv2Zone();
std::shared_ptr<sdk::schema::Resource> resourceDNSv2Record();

}  // namespace providers::dns
