// What the request and response records of the client share: the fields that locate a
// configuration version or one of its security policies, the documents that answers carry, and
// the forms of the records that recur kind after kind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace snarv {

// A JSON object as the API answered it, its members by name (numbers as doubles); absent when
// the answer held none (null, or a status that carries no body).
using Document = std::optional<std::map<std::string, base::json::Value>>;

// The documents of a list answer, absent when the answer held none under its key or when a
// filter kept none (encoded as null, where an empty list is []).
using DocumentList = std::optional<std::vector<Document>>;

}  // namespace snarv

// The fields that locate a configuration version, and a security policy of one, in the order
// in which every record that has them starts.
#define SNARV_VERSION_FIELDS \
  int64_t ConfigID = 0;      \
  int64_t Version = 0;
#define SNARV_POLICY_FIELDS \
  SNARV_VERSION_FIELDS      \
  std::string SecurityPolicyID;

// A request record: its fields as given, and its check.
#define SNARV_REQUEST(Name, ...)  \
  struct Name {                   \
    __VA_ARGS__                   \
    base::error Validate() const; \
  };

// A list answer: the documents under one JSON key.
#define SNARV_LIST(Name, Field, Key) \
  struct Name {                      \
    ::snarv::DocumentList Field;     \
  };                                 \
  KORVEL_JSON_RECORD(Name, (Field, Key))

// The requests of a kind of object read, listed, created, replaced and removed one by one, in a
// scope (SNARV_VERSION_FIELDS or SNARV_POLICY_FIELDS), with its list answer:
// Get<Stem>Request, Get<Stem>ListRequest (ID an optional filter), Create<Stem>Request,
// Update<Stem>Request, Remove<Stem>Request and Get<Stem>ListResponse.
#define SNARV_OBJECT_RECORDS(Stem, Scope, ID, List, Key)                                          \
  SNARV_REQUEST(Get##Stem##Request, Scope std::string ID;)                                        \
  SNARV_REQUEST(Get##Stem##ListRequest, Scope std::string ID;)                                    \
  SNARV_REQUEST(Create##Stem##Request, Scope base::json::RawMessage JsonPayload;)                 \
  SNARV_REQUEST(Update##Stem##Request, Scope std::string ID; base::json::RawMessage JsonPayload;) \
  SNARV_REQUEST(Remove##Stem##Request, Scope std::string ID;)                                     \
  SNARV_LIST(Get##Stem##ListResponse, List, Key)

// The requests of a security policy's action for each of a kind of bot, read, listed and
// replaced: Get<Stem>Request, Get<Stem>ListRequest (ID an optional filter),
// Update<Stem>Request and Get<Stem>ListResponse, whose list is "actions".
#define SNARV_POLICY_ACTION_RECORDS(Stem, ID)                                \
  SNARV_REQUEST(Get##Stem##Request, SNARV_POLICY_FIELDS std::string ID;)     \
  SNARV_REQUEST(Get##Stem##ListRequest, SNARV_POLICY_FIELDS std::string ID;) \
  SNARV_REQUEST(Update##Stem##Request, SNARV_POLICY_FIELDS std::string ID;   \
                base::json::RawMessage JsonPayload;)                         \
  SNARV_LIST(Get##Stem##ListResponse, Actions, "actions")

// The requests of a settings document, read and replaced whole in a scope:
// Get<Stem>Request and Update<Stem>Request.
#define SNARV_SETTINGS_RECORDS(Stem, Scope) \
  SNARV_REQUEST(Get##Stem##Request, Scope)  \
  SNARV_REQUEST(Update##Stem##Request, Scope base::json::RawMessage JsonPayload;)

// A catalogue that belongs to no configuration: Get<Stem>ListRequest, whose Name is an optional
// filter and which has no check, and Get<Stem>ListResponse.
#define SNARV_CATALOGUE_RECORDS(Stem, Name, List, Key) \
  struct Get##Stem##ListRequest {                      \
    std::string Name;                                  \
  };                                                   \
  SNARV_LIST(Get##Stem##ListResponse, List, Key)
