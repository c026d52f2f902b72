// CP codes: the property API's list, read and create, and the CP code API's detail and update.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// One entry of the list answer. ID is a string here, while CPCodeDetailResponse and
// UpdateCPCodeRequest bind the same JSON key, "cpcodeId", to an integer, so the two forms cannot
// be assigned to each other without a conversion.
struct CPCode {
  std::string ID;
  std::string Name;
  std::string CreatedDate;
  std::vector<std::string> ProductIDs;
};
KORVEL_JSON_RECORD(CPCode, (ID, "cpcodeId"), (Name, "cpcodeName"), (CreatedDate, "createdDate"),
                   (ProductIDs, "productIds"))

struct CPCodeItems {
  std::vector<CPCode> Items;
};
KORVEL_JSON_RECORD(CPCodeItems, (Items, "items"))

struct GetCPCodesRequest {
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

// The namespace on the type of CPCode is needed because the member bears the type's own name, and
// C++ does not let a name change its meaning within a class.
struct GetCPCodesResponse {
  CPCodeItems CPCodes;
  // The first listed CP code, for GetCPCode (not part of the JSON).
  vobo::CPCode CPCode;
};
// Only the list is bound, so decoding leaves the CPCode member empty until code sets it from
// CPCodes.Items.
KORVEL_JSON_RECORD(GetCPCodesResponse, (CPCodes, "cpcodes"))

struct GetCPCodeRequest {
  std::string CPCodeID;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct CreateCPCode {
  std::string ProductID;
  std::string CPCodeName;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateCPCode, (ProductID, "productId"), (CPCodeName, "cpcodeName"))

struct CreateCPCodeRequest {
  // The request itself has no JSON record. Only the nested CPCode has a JSON form, so ContractID
  // and GroupID cannot end up in that body.
  std::string ContractID;
  std::string GroupID;
  vobo::CreateCPCode CPCode;

  base::error Validate() const;
};

// CPCodeID is derived after decoding: a link whose path ends in /cpcodes/cpc_7 gives "cpc_7".
struct CreateCPCodeResponse {
  std::string CPCodeLink;
  // The last path segment of CPCodeLink (not part of the JSON).
  std::string CPCodeID;
};
KORVEL_JSON_RECORD(CreateCPCodeResponse, (CPCodeLink, "cpcodeLink"))

struct CPCodeTimeZone {
  std::string TimeZoneID;
  std::string TimeZoneValue;

  base::error Validate() const;
};
// Neither key has omitempty, so an empty TimeZoneValue is still written, as "timezoneValue":"".
KORVEL_JSON_RECORD(CPCodeTimeZone, (TimeZoneID, "timezoneId"), (TimeZoneValue, "timezoneValue"))

struct CPCodeContract {
  std::string ContractID;
  std::string Status;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CPCodeContract, (ContractID, "contractId"), (Status, "status", omitempty))

struct CPCodeProduct {
  std::string ProductID;
  std::string ProductName;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CPCodeProduct, (ProductID, "productId"), (ProductName, "productName", omitempty))

// A CP code as the CP code API (bryl) shows it.
struct CPCodeDetailResponse {
  int64_t ID = 0;
  std::string Name;
  bool Purgeable = false;
  std::string AccountID;
  std::string DefaultTimeZone;
  // Unset when the account default applies without an override in the record. Unlike
  // DefaultTimeZone, a plain string, it holds an ID and a value.
  std::optional<CPCodeTimeZone> OverrideTimeZone;
  std::string Type;
  std::vector<CPCodeContract> Contracts;
  std::vector<CPCodeProduct> Products;
};
KORVEL_JSON_RECORD(CPCodeDetailResponse, (ID, "cpcodeId"), (Name, "cpcodeName"),
                   (Purgeable, "purgeable"), (AccountID, "accountId"),
                   (DefaultTimeZone, "defaultTimezone"),
                   (OverrideTimeZone, "overrideTimezone", omitempty), (Type, "type"),
                   (Contracts, "contracts"), (Products, "products"))

// Sent whole as the body of the rename.
struct UpdateCPCodeRequest {
  int64_t ID = 0;
  std::string Name;
  // Three states matter here: unset leaves "purgeable" out of the body, while true and false are
  // both written, since omitempty drops an optional only when it holds no value.
  std::optional<bool> Purgeable;
  std::optional<CPCodeTimeZone> OverrideTimeZone;
  // Contracts and Products are Required by Validate and have no omitempty, so a rename has to
  // carry both lists along with the new name.
  std::vector<CPCodeContract> Contracts;
  std::vector<CPCodeProduct> Products;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateCPCodeRequest, (ID, "cpcodeId"), (Name, "cpcodeName"),
                   (Purgeable, "purgeable", omitempty),
                   (OverrideTimeZone, "overrideTimezone", omitempty), (Contracts, "contracts"),
                   (Products, "products"))

}  // namespace vobo
