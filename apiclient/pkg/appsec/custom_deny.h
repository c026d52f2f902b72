// Custom denies of a configuration version: named deny responses that other controls' actions
// can name. A custom deny travels as the caller's JSON document on writes; reads decode it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// A custom deny's identifier: the platform sends a text or a number; written as a text.
struct customDenyID : base::json::NamedText {
  using NamedText::NamedText;
  base::error UnmarshalJSON(std::string_view data);
  base::Result<std::string> MarshalJSON() const;
};

struct CustomDenyParameter {
  std::string DisplayName;
  std::string Name;
  std::string Value;
};
KORVEL_JSON_RECORD(CustomDenyParameter, (DisplayName, "DisplayName", skip), (Name, "name"),
                   (Value, "value"))

struct GetCustomDenyListRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ID;  // selects the listed denies with this identifier; empty keeps all

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetCustomDenyListRequest, (ConfigID, "configId"), (Version, "version"),
                   (ID, "id", omitempty))

struct GetCustomDenyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetCustomDenyRequest, (ConfigID, "configId"), (Version, "version"),
                   (ID, "id", omitempty))

struct CreateCustomDenyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};

struct UpdateCustomDenyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ID;
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateCustomDenyRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (ID, "id"), (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct RemoveCustomDenyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveCustomDenyRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (ID, "id", omitempty))

// A custom deny. Only a create answer carries its identifier.
struct GetCustomDenyResponse {
  std::string Description;
  std::string Name;
  customDenyID ID;
  std::vector<CustomDenyParameter> Parameters;
};
KORVEL_JSON_RECORD(GetCustomDenyResponse, (Description, "description", omitempty), (Name, "name"),
                   (ID, "ID", skip), (Parameters, "parameters"))
using UpdateCustomDenyResponse = GetCustomDenyResponse;

struct CreateCustomDenyResponse : GetCustomDenyResponse {};
KORVEL_JSON_RECORD(CreateCustomDenyResponse, (Description, "description", omitempty),
                   (Name, "name"), (ID, "id"), (Parameters, "parameters"))

using CustomDenyListEntry = CreateCustomDenyResponse;

struct GetCustomDenyListResponse {
  std::vector<CustomDenyListEntry> CustomDenyList;
};
KORVEL_JSON_RECORD(GetCustomDenyListResponse, (CustomDenyList, "customDenyList"))

struct RemoveCustomDenyResponse {
  std::string Empty;
};
KORVEL_JSON_RECORD(RemoveCustomDenyResponse, (Empty, "Empty", skip))

// A version's custom denies as the configuration export gives them: a plain text identifier.
struct CustomDenyExpEntry {
  std::string Description;
  std::string Name;
  std::string ID;
  std::vector<CustomDenyParameter> Parameters;
};
KORVEL_JSON_RECORD(CustomDenyExpEntry, (Description, "description", omitempty), (Name, "name"),
                   (ID, "id"), (Parameters, "parameters"))
struct CustomDenyListexp : std::vector<CustomDenyExpEntry> {
  using vector::vector;
};

}  // namespace appsec
