// Rule and attack group actions with their conditions and exceptions, for the active rule set
// and the evaluation one: four resources and four data sources on one frame, each type a row
// of its texts and its client operations. A resource writes the action and the caller's
// condition-exception document (sent as it stands) to the modifiable version, reads both back
// from the latest one, and puts the action back to "none" without conditions when destroyed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/json.h"
#include "base/template/template.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {

// What the operations address: a rule (by number) or an attack group (by name) of a policy.
struct ActionKey {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  std::string Group;
};

// A resource's read: the action and, when the answer carries one, the condition-exception
// document encoded again from the client's record.
struct ActionRead {
  std::string action;
  std::optional<std::string> conditionException;
  base::error encodeError;
};

// A data source's list: the items kept, the one item's action and document ("null" when it has
// none), the whole answer as JSON and for the templates.
struct ActionList {
  size_t count = 0;
  std::string action;
  base::Result<std::string> conditionException;
  base::Result<std::string> json;
  base::tmpl::Value data;
};

struct ActionOps {
  // The answer as JSON for the log when `answer` is given.
  base::error (*write)(::appsec::APPSEC&, const base::Context&, const ActionKey&,
                       const std::string& action, std::string conditionException,
                       std::string* answer);
  base::Result<ActionRead> (*read)(::appsec::APPSEC&, const base::Context&, const ActionKey&);
  base::Result<ActionList> (*list)(::appsec::APPSEC&, const base::Context&, const ActionKey&);
};

template <class Req>
Req actionRequest(const ActionKey& k) {
  Req r;
  r.ConfigID = k.ConfigID;
  r.Version = k.Version;
  r.PolicyID = k.PolicyID;
  if constexpr (requires { r.RuleID; }) {
    r.RuleID = k.RuleID;
  } else {
    r.Group = k.Group;
  }
  return r;
}

template <class UpdateReq, class GetReq, class ListReq, auto UpdateOp, auto GetOp, auto ListOp,
          auto ListMember>
constexpr ActionOps actionOps() {
  return {
      .write = [](::appsec::APPSEC& c, const base::Context& ctx, const ActionKey& k,
                  const std::string& action, std::string conditionException,
                  std::string* answer) -> base::error {
        UpdateReq r = actionRequest<UpdateReq>(k);
        r.Action = action;
        r.JsonPayloadRaw = base::json::RawMessage(std::move(conditionException));
        auto [resp, err] = (c.*UpdateOp)(ctx, r);
        if (err) return err;
        if (answer) {
          auto [text, encode_err] = base::json::Marshal(resp);
          *answer = encode_err ? base::Text(encode_err) : text;
        }
        return nullptr;
      },
      .read = [](::appsec::APPSEC& c, const base::Context& ctx,
                 const ActionKey& k) -> base::Result<ActionRead> {
        auto [resp, err] = (c.*GetOp)(ctx, actionRequest<GetReq>(k));
        if (err) return {{}, err};
        ActionRead out{.action = resp.Action};
        if (resp.ConditionException) {
          auto [text, encode_err] = base::json::Marshal(*resp.ConditionException);
          out.conditionException = std::move(text);
          out.encodeError = encode_err;
        }
        return {std::move(out), nullptr};
      },
      .list = [](::appsec::APPSEC& c, const base::Context& ctx,
                 const ActionKey& k) -> base::Result<ActionList> {
        auto [resp, err] = (c.*ListOp)(ctx, actionRequest<ListReq>(k));
        if (err) return {{}, err};
        const auto& items = resp.*ListMember;
        ActionList out;
        out.count = items.size();
        if (items.size() == 1) {
          out.action = items.front().Action;
          out.conditionException = base::json::Marshal(items.front().ConditionException);
        }
        out.json = base::json::Marshal(resp);
        out.data = base::tmpl::Value::Owned(std::move(resp));
        return {std::move(out), nullptr};
      },
  };
}

// The ops of a rule-style or group-style twin on the client's operations.
#define APPSEC_ACTION_OPS(Update, UpdateReq, Get, GetReq, List, ListReq, Response, Member) \
  ::providers::appsec::actionOps<::appsec::UpdateReq, ::appsec::GetReq, ::appsec::ListReq, \
                                 &::appsec::APPSEC::Update, &::appsec::APPSEC::Get,        \
                                 &::appsec::APPSEC::List, &::appsec::Response::Member>()

// A resource of the frame.
struct ActionResourceMember {
  // Rules are numbered ("%d:%s:%d"), attack groups named ("%d:%s:%s").
  bool numbered;
  std::string_view idAttribute;  // rule_id, attack_group
  std::string_view idDescription;
  std::string_view actionAttribute;  // rule_action, attack_group_action
  std::string_view actionDescription;
  bool actionRequired;  // else optional and computed
  std::string_view conditionDescription;
  bool plainJSONCheck;  // the framework's plain JSON validator rather than its diagnostic form
  bool (*suppressor)(const std::string&, const std::string&, const std::string&,
                     sdk::schema::ResourceData*);
  std::string_view form;  // of splitID
  std::string_view word;  // resource word of the version lookup
  std::string_view createName, readName, updateName, deleteName;
  Entry entry;
  bool actionFirst;  // the action is read before the document
  // "calling <call>: %s" at error level when the call fails; "" logs nothing.
  std::string_view createFailCall, updateFailCall, deleteFailCall;
  std::string_view readFailCall;
  bool readFailWarns;              // the read's failure at warning level rather than error
  bool logCreateAnswer;            // "calling 'UpdateRule Response': %s" after create's write
  std::string_view encodeFailure;  // the read's text when the document does not encode; ""
                                   // gives the encoder's own
  ActionOps ops;
};
std::shared_ptr<sdk::schema::Resource> actionResource(const ActionResourceMember& m);

// A data source of the frame.
struct ActionDataSourceMember {
  bool numbered;
  std::string_view idAttribute;
  std::string_view idDescription;
  bool idNeeded;  // a missing identifier fails the read rather than asking for every item
  std::string_view actionAttribute;
  std::string_view actionDescription;
  std::string_view conditionDescription;
  std::string_view readName;
  std::string_view listCall;
  // The template: chosen by the policy's WAF mode when `byWAFMode`, else `templateKey`.
  std::string_view templateKey;
  bool byWAFMode;
  bool jsonAlways;  // the whole answer as JSON whatever the number of items, before the item
  ActionOps ops;
};
std::shared_ptr<sdk::schema::Resource> actionDataSource(const ActionDataSourceMember& m);

// The rules table of a policy in the WAF mode `mode`.
std::string_view rulesTemplateKey(std::string_view mode);

}  // namespace providers::appsec
