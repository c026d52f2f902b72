// Access tokens of the key-value store.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

// "r", "w" or "d".
using Permission = std::string;
using NamespacePermissions = std::map<std::string, std::vector<Permission>>;

struct CreateOstrakvAccessTokenRequest {
  // Both network flags start as false, so a default request allows the token on neither network.
  bool AllowOnProduction = false;
  bool AllowOnStaging = false;
  std::string Expiry;
  std::string Name;
  // The map holds one permission list per namespace name, for example "ns1" with "r" and "w". The
  // vector itself does not prevent the same letter from appearing twice.
  quorvans::NamespacePermissions NamespacePermissions;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateOstrakvAccessTokenRequest, (AllowOnProduction, "allowOnProduction"),
                   (AllowOnStaging, "allowOnStaging"), (Expiry, "expiry"), (Name, "name"),
                   (NamespacePermissions, "namespacePermissions"))

// Value is the credential: masked in every trace dump.
struct CreateOstrakvAccessTokenResponse {
  std::string Expiry;
  std::string Name;
  std::string UUID;
  // The key "value" contains none of the secret words built into session/dump.cpp, so its masking
  // there rests on the name being registered through MaskJSONMembers.
  std::string Value;
};
KORVEL_JSON_RECORD(CreateOstrakvAccessTokenResponse, (Expiry, "expiry"), (Name, "name"),
                   (UUID, "uuid"), (Value, "value"))

struct GetOstrakvAccessTokenResponse {
  std::string Expiry;
  std::string Name;
  std::string UUID;
  std::string Value;
};
KORVEL_JSON_RECORD(GetOstrakvAccessTokenResponse, (Expiry, "expiry"), (Name, "name"),
                   (UUID, "uuid"), (Value, "value"))

struct OstrakvAccessToken {
  // A listed token carries no Value; the credential has a field only in the create and get
  // responses.
  std::string Expiry;
  std::string Name;
  std::string UUID;
};
KORVEL_JSON_RECORD(OstrakvAccessToken, (Expiry, "expiry"), (Name, "name"), (UUID, "uuid"))

struct ListOstrakvAccessTokensResponse {
  // The key "tokens" contains the secret word "token", so a dump masks every text beneath it: for
  // a listed token the member names stay readable, but its name, uuid and expiry do not.
  std::vector<OstrakvAccessToken> Tokens;
};
KORVEL_JSON_RECORD(ListOstrakvAccessTokensResponse, (Tokens, "tokens"))

struct DeleteOstrakvAccessTokenResponse {
  std::string Name;
  std::string UUID;
};
KORVEL_JSON_RECORD(DeleteOstrakvAccessTokenResponse, (Name, "name"), (UUID, "uuid"))

struct GetOstrakvAccessTokenRequest {
  std::string TokenName;

  base::error Validate() const;
};

struct DeleteOstrakvAccessTokenRequest {
  std::string TokenName;

  base::error Validate() const;
};

struct ListOstrakvAccessTokensRequest {
  // A lone flag has no invalid state, so this request has no Validate.
  bool IncludeExpired = false;
};

}  // namespace quorvans
