// The protection switches of a security policy: each type owns one of the eight booleans of the
// policy's protections record, sets it in the modifiable version, reads it from the latest one
// and turns it off when destroyed. The types differ only in the row below.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {

// The policy whose switch is read or written.
struct SwitchKey {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
};

// A type's own read and write of the protections record, bound to its client operations.
struct SwitchOps {
  base::Result<::appsec::SecurityControls> (*read)(::appsec::APPSEC&, const base::Context&,
                                                   const SwitchKey&);
  base::error (*write)(::appsec::APPSEC&, const base::Context&, const SwitchKey&, bool on);
};

template <class Req>
Req switchRequest(const SwitchKey& k) {
  Req r;
  r.ConfigID = k.ConfigID;
  r.Version = k.Version;
  r.PolicyID = k.PolicyID;
  return r;
}

// Every answer carries all eight switches; a type keeps the record as the policy's controls.
template <class GetReq, class UpdateReq, auto GetOp, auto UpdateOp, auto Switch>
constexpr SwitchOps switchOps() {
  return {
      .read = [](::appsec::APPSEC& c, const base::Context& ctx,
                 const SwitchKey& k) -> base::Result<::appsec::SecurityControls> {
        auto [resp, err] = (c.*GetOp)(ctx, switchRequest<GetReq>(k));
        return {static_cast<const ::appsec::SecurityControls&>(resp), err};
      },
      .write = [](::appsec::APPSEC& c, const base::Context& ctx, const SwitchKey& k,
                  bool on) -> base::error {
        UpdateReq r = switchRequest<UpdateReq>(k);
        r.*Switch = on;
        return (c.*UpdateOp)(ctx, r).err;
      },
  };
}

// The ops of the client's <Name> pair, the update sending `Switch`.
#define APPSEC_SWITCH_OPS(Name, Switch)                                                         \
  ::providers::appsec::switchOps<::appsec::Get##Name##Request, ::appsec::Update##Name##Request, \
                                 &::appsec::APPSEC::Get##Name, &::appsec::APPSEC::Update##Name, \
                                 &::appsec::Update##Name##Request::Switch>()

struct ProtectionSwitch {
  std::string_view constructor;  // the operations are named after it: "<constructor>Create"
  std::string_view description;  // of `enabled`; "" for none
  std::string_view createWord;   // resource word of create and delete
  std::string_view updateWord;
  std::string_view createCall;  // "calling <createCall>: %s" when create's write fails
  std::string_view writeCall;   // the same for update and delete
  std::string_view readCall;
  bool ::appsec::SecurityControls::*field;  // the switch the type owns
  // Create goes on with zero values when the identifying attributes are missing.
  bool tolerateMissingIDs = false;
  SwitchOps ops;
};

std::shared_ptr<sdk::schema::Resource> protectionSwitchResource(const ProtectionSwitch& m);

}  // namespace providers::appsec
