// The checks of the records and their printed forms (Go's %v of a record, secrets masked).
#include "apiclient/pkg/dns/records.h"

#include "base/fmt/fmt.h"
#include "base/log/log.h"
#include "base/validation/validation.h"

namespace dns {

namespace validation = base::validation;

namespace {

// Ties a field's name to the outcome of its check. The check runs in the constructor, so the value
// itself isn't kept, and the template lets one braced list mix texts, numbers and lists.
struct requiredDNSField {
  template <class V>
  requiredDNSField(const char* name, const V& value)
      : name(name), err(validation::Validate(value, validation::Required)) {}
  // Only the pointer is stored; the callers here pass string literals, which outlive it.
  const char* name;
  base::error err;
};

// Gathers all failures under their field names instead of stopping at the first, so a key without
// Name and Secret is reported with both.
base::error requiredDNSFields(std::initializer_list<requiredDNSField> fields) {
  validation::Errors errs;
  for (const auto& f : fields) {
    if (f.err) errs.emplace(f.name, f.err);
  }
  return errs.Filter();
}

// Tests the optional before using it, and goes through String so that the secret stays masked
// inside a printed zone.
std::string keyText(const std::optional<TSIGKey>& key) {
  return key ? key->String() : "<nil>";
}

}  // namespace

base::error TSIGKey::Validate() const {
  return requiredDNSFields({{"Name", Name}, {"Algorithm", Algorithm}, {"Secret", Secret}});
}

std::string TSIGKey::String() const {
  return base::Sprintf("{%s %s %s}", Name, Algorithm, base::log::Mask(Secret));
}

std::string TSIGKeyResponse::String() const {
  return base::Sprintf("{%s %s %s %d}", Name, Algorithm, base::log::Mask(Secret), ZoneCount);
}

base::error TSIGKeyBulkPost::Validate() const {
  validation::Errors errs;
  // The presence check must come first, because the other branch dereferences Key.
  if (!Key) {
    errs.emplace("Key", validation::ErrRequired);
  } else if (auto err = Key->Validate()) {
    errs.emplace("Key", err);
  }
  // Checked even when Key has failed, so one call reports both.
  if (Zones.empty()) errs.emplace("Zones", validation::ErrRequired);
  return errs.Filter();
}

std::string ZoneCreate::String() const {
  // Arguments match the verbs by position, so a new field needs both at the same place.
  return base::Sprintf("{%s %s %v %s %t %s %s %s %s %s}", Zone, Type, Masters, Comment,
                       SignAndServe, SignAndServeAlgorithm, keyText(TsigKey), Target, EndCustomerID,
                       ContractID);
}

std::string ZoneResponse::String() const {
  return base::Sprintf("{%s %s %v %s %t %s %s %s %s %s %d %s %s %s %s %s}", Zone, Type, Masters,
                       Comment, SignAndServe, SignAndServeAlgorithm, keyText(TsigKey), Target,
                       EndCustomerID, ContractID, AliasCount, ActivationState, LastActivationDate,
                       LastModifiedBy, LastModifiedDate, VersionId);
}

// Stops at the first gap: a body without Name and TTL reports only Name.
base::error RecordBody::Validate() const {
  if (Name.empty()) return base::New("Record body is missing Name");
  if (RecordType.empty()) return base::New("Record body is missing RecordType");
  // Zero counts as missing, so a record with a TTL of 0 is refused.
  if (TTL == 0) return base::New("Record body is missing TTL");
  if (Target.empty()) return base::New("Record body is missing Target");
  return nullptr;
}

std::string RecordBody::String() const {
  return base::Sprintf("{%s %s %d %t %v}", Name, RecordType, TTL, Active, Target);
}

base::error Recordset::Validate() const {
  return requiredDNSFields({{"Name", Name}, {"Type", Type}, {"TTL", TTL}, {"Rdata", Rdata}});
}

std::string Recordset::String() const {
  return base::Sprintf("{%s %s %d %v}", Name, Type, TTL, Rdata);
}

base::error Recordsets::Validate() const {
  if (Recordsets.empty()) return base::New("Request initiated with empty recordsets list");
  for (const auto& set : Recordsets) {
    // The first set that fails ends the check, and its error is returned as it is.
    if (auto err = set.Validate()) return err;
  }
  return nullptr;
}

}  // namespace dns
