// The resource korvel_iam_user: a user's basic information, per-group role grants (one JSON text,
// compared order-free) and lock. Phones and e-mail addresses are normalised so that formatting
// and letter case never show as changes; a refused create or info update names the lookup data
// source that lists the allowed values.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/regex/regex.h"
#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/iam/provider.h"

namespace providers::iam {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::ResourceDiff;
using sdk::schema::Schema;
using Grants = std::vector<api::AuthGrantRequest>;

constexpr std::string_view kAuthGrantsKey = "auth_grants_json";
// The digits a phone number has when it is written "(xxx) xxx-xxxx".
constexpr size_t kFormattedPhoneDigits = 10;

// The attributes an info update sends; a change of any of them sends the whole basic
// information.
const std::vector<std::string>& basicInfoAttributes() {
  static const auto* keys = new std::vector<std::string>{
      "first_name",     "last_name",       "phone",        "time_zone",    "job_title",
      "enable_tfa",     "secondary_email", "mobile_phone", "address",      "city",
      "state",          "zip_code",        "country",      "contact_type", "preferred_language",
      "session_timeout"};
  return *keys;
}

// The text with every run of non-digits ("\D+") removed.
std::string phoneDigits(std::string_view phone) {
  std::string digits;
  for (char c : phone) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

base::Result<Grants> decodeAuthGrants(std::string_view text) {
  Grants grants;
  if (text.empty()) return {std::move(grants), nullptr};
  if (auto err = base::json::Unmarshal(text, grants)) return {Grants{}, err};
  return {std::move(grants), nullptr};
}

// The canonical text of grants: the members of a request grant only, in their order, no blanks.
base::Result<std::string> encodeAuthGrants(const Grants& grants) {
  return base::json::Marshal(grants);
}

// What the state keeps of the platform's grants (names and descriptions go).
Grants requestGrants(const std::vector<api::AuthGrant>& grants) {
  Grants out;
  out.reserve(grants.size());
  for (const auto& g : grants) {
    out.push_back({.GroupID = g.GroupID,
                   .IsBlocked = g.IsBlocked,
                   .RoleID = g.RoleID,
                   .Subgroups = requestGrants(g.Subgroups)});
  }
  return out;
}

// The canonical form of a configured or stored text; the placeholder of a value not known yet
// and the empty text stay as they are.
base::Result<std::string> canonicalAuthGrants(const std::string& text) {
  if (text.empty() || text == sdk::schema::UnknownVariableValue) return {text, nullptr};
  auto [grants, err] = decodeAuthGrants(text);
  if (!err) {
    auto [canonical, eerr] = encodeAuthGrants(grants);
    if (!eerr) return {std::move(canonical), nullptr};
    err = eerr;
  }
  return {std::string(), base::Errorf("\"auth_grants\": %q is not valid: %s", text, err->Text())};
}

// Group, blocked flag, role (absent differs from any role) and sub-groups, position by position;
// the records hold an absent list as an empty one, so the two are equal.
bool equalGrantLists(const Grants& a, const Grants& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const api::AuthGrantRequest& x, const api::AuthGrantRequest& y) {
                      return x.GroupID == y.GroupID && x.IsBlocked == y.IsBlocked &&
                             x.RoleID == y.RoleID && equalGrantLists(x.Subgroups, y.Subgroups);
                    });
}

// Whether two texts hold the same grants in any order; a text that does not decode is an
// error.
base::Result<bool> sameAuthGrants(const std::string& oldText, const std::string& newText) {
  auto [before, oerr] = decodeAuthGrants(oldText);
  if (oerr) {
    return {false, base::Errorf("previous value for %q: %q is not valid: %s", kAuthGrantsKey,
                                oldText, oerr->Text())};
  }
  auto [after, nerr] = decodeAuthGrants(newText);
  if (nerr) {
    return {false, base::Errorf("new value for %q: %q is not valid: %s", kAuthGrantsKey, newText,
                                nerr->Text())};
  }
  sortAuthGrants(before);
  sortAuthGrants(after);
  return {equalGrantLists(before, after), nullptr};
}

std::string stateAuthGrantsJS(const Any& v) {
  const std::string& text = v.StringValue();
  auto [canonical, err] = canonicalAuthGrants(text);
  // checkAuthGrantsJS reports the fault: the plan keeps the text as it came.
  return err ? text : canonical;
}

bool suppressAuthGrantsJS(const std::string&, const std::string& oldValue,
                          const std::string& newValue, ResourceData*) {
  if (newValue == sdk::schema::UnknownVariableValue) return false;
  auto [same, err] = sameAuthGrants(oldValue, newValue);
  return !err && same;
}

// A state function or suppressor cannot fail the plan; this step does it for them, with their
// texts, so that a text that no longer decodes ends the plan instead of being stored.
base::error checkAuthGrantsJS(ResourceDiff* d) {
  if (!d->NewValueKnown(kAuthGrantsKey)) return nullptr;
  auto [before, after] = d->GetChange(kAuthGrantsKey);
  const std::string& oldText = before.StringValue();
  const std::string& newText = after.StringValue();
  if (auto [canonical, err] = canonicalAuthGrants(newText); err) return err;
  if (oldText == newText) return nullptr;
  return sameAuthGrants(oldText, newText).err;
}

// The lock status follows a changed lock: the plan says what the read after the update finds.
// A lock not known yet reads as false, which may be no change; the status is then unknown too.
base::error planLockStatus(ResourceDiff* d) {
  if (d->Id().empty()) return nullptr;
  if (!d->NewValueKnown("lock")) return d->SetNewComputed("is_locked");
  if (!d->HasChange("lock")) return nullptr;
  return d->SetNew("is_locked", d->Get("lock"));
}

base::error customizeUserDiff(const base::Context&, ResourceDiff* d, const std::any&) {
  if (auto err = checkAuthGrantsJS(d)) return err;
  return planLockStatus(d);
}

Diagnostics validateAuthGrantsJS(const Any& v, const sdk::values::Path& path) {
  const std::string& text = v.StringValue();
  if (text.empty()) return {};
  auto [grants, err] = decodeAuthGrants(text);
  if (err) {
    return {sdk::diag::NewError(base::Sprintf("auth_grants_json is not valid: %s", err->Text()), {},
                                path)};
  }
  if (grants.empty()) {
    return {sdk::diag::NewError("auth_grants_json must contain at least one entry", {}, path)};
  }
  return {};
}

std::string statePhone(const Any& v) {
  return canonicalPhone(v.StringValue());
}

bool suppressPhone(const std::string&, const std::string& oldValue, const std::string& newValue,
                   ResourceData*) {
  return phoneDigits(oldValue) == phoneDigits(newValue);
}

std::string stateEmail(const Any& v) {
  return base::strcase::ToLower(v.StringValue());
}

bool suppressEmail(const std::string&, const std::string& oldValue, const std::string& newValue,
                   ResourceData*) {
  return base::strcase::EqualFold(oldValue, newValue);
}

// The basic information as configured (phones and addresses as typed, not normalised).
api::UserBasicInfo basicInfo(ResourceData* d) {
  auto text = [d](std::string_view key) { return korvel::StringAt(d, key); };
  api::UserBasicInfo b{
      .FirstName = text("first_name"),
      .LastName = text("last_name"),
      .UserName = text("user_name"),
      .Email = text("email"),
      .Phone = text("phone"),
      .TimeZone = text("time_zone"),
      .JobTitle = text("job_title"),
      .TFAEnabled = d->Get("enable_tfa").BoolValue(),
      .SecondaryEmail = text("secondary_email"),
      .MobilePhone = text("mobile_phone"),
      .Address = text("address"),
      .City = text("city"),
      .State = text("state"),
      .ZipCode = text("zip_code"),
      .Country = text("country"),
      .ContactType = text("contact_type"),
      .PreferredLanguage = text("preferred_language"),
  };
  if (auto timeout = d->GetOk("session_timeout"); timeout.ok) {
    b.SessionTimeOut = timeout.value.IntValue();
  }
  return b;
}

// The same with the tip for the refused values on a line of its own.
Diagnostics userFailureWithAdvice(const Operation& op, std::string_view entry,
                                  const base::error& err) {
  op.Log().WithError(err).Error(entry);
  return {sdk::diag::NewError(
      base::Sprintf("%s: %s\n%s", entry, err->Text(), resourceIAMUserErrorAdvice(err)))};
}

Diagnostics resourceIAMUserRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMUserRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading User");
  auto [user, err] = op.API().GetUser(
      op.Ctx(),
      {.IdentityID = d->Id(), .Actions = false, .AuthGrants = true, .Notifications = false});
  if (err) return loggedFailure(op, "failed to fetch user", err);
  std::string grants;
  if (!user.AuthGrants.empty()) {
    auto [text, merr] = encodeAuthGrants(requestGrants(user.AuthGrants));
    if (merr) return loggedFailure(op, "could not marshal AuthGrants", merr);
    grants = std::move(text);
  }
  api::UserBasicInfo& b = user.Basic;
  if (auto serr =
          tf::SetAttrs(d, {{"first_name", Any(std::move(b.FirstName))},
                           {"last_name", Any(std::move(b.LastName))},
                           {"user_name", Any(std::move(b.UserName))},
                           {"email", Any(std::move(b.Email))},
                           {"phone", Any(canonicalPhone(b.Phone))},
                           {"time_zone", Any(std::move(b.TimeZone))},
                           {"enable_tfa", Any(b.TFAEnabled)},
                           {"address", Any(std::move(b.Address))},
                           {"country", Any(std::move(b.Country))},
                           {"contact_type", Any(std::move(b.ContactType))},
                           {"preferred_language", Any(std::move(b.PreferredLanguage))},
                           {"session_timeout", Any(b.SessionTimeOut.value_or(0))},
                           {"is_locked", Any(user.IsLocked)},
                           {"lock", Any(user.IsLocked)},
                           {"last_login", Any(std::move(user.LastLoginDate))},
                           {"password_expired_after", Any(std::move(user.PasswordExpiryDate))},
                           {"tfa_configured", Any(user.TFAConfigured)},
                           {"email_update_pending", Any(user.EmailUpdatePending)},
                           {std::string(kAuthGrantsKey), Any(std::move(grants))}})) {
    return loggedFailure(op, "could not save attributes to state", serr);
  }
  // Optional texts the platform answers as "" stay null where nothing was configured.
  for (const auto& [key, value] :
       {std::pair{"job_title", std::move(b.JobTitle)},
        std::pair{"secondary_email", std::move(b.SecondaryEmail)},
        std::pair{"mobile_phone", canonicalPhone(b.MobilePhone)},
        std::pair{"city", std::move(b.City)}, std::pair{"state", std::move(b.State)},
        std::pair{"zip_code", std::move(b.ZipCode)}}) {
    if (auto serr = korvel::StoreUnlessNull(d, key, Any(value))) {
      return loggedFailure(op, "could not save attributes to state", serr);
    }
  }
  return {};
}

Diagnostics resourceIAMUserCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMUserCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating User");
  auto [grants, gerr] = decodeAuthGrants(korvel::StringAt(d, kAuthGrantsKey));
  if (gerr) return loggedFailure(op, "auth_grants is not valid", gerr);
  api::CreateUserRequest req{
      .Basic = basicInfo(d),
      .AuthGrants = std::move(grants),
      // Present empty lists: the platform gets [], not null.
      .Notifications = {.EnableEmail = false,
                        .Options = {.NewUser = false,
                                    .PasswordExpiry = false,
                                    .Proactive = std::vector<std::string>{},
                                    .Upgrade = std::vector<std::string>{}}},
      .SendEmail = true,
  };
  auto [user, err] = op.API().CreateUser(op.Ctx(), req);
  if (err) return userFailureWithAdvice(op, "failed to create user", err);
  // Tracked from here on: a lock that fails leaves a user the state knows about.
  d->SetId(user.IdentityID);
  auto [lock, lerr] = tf::GetBoolValue("lock", d);
  if (lerr) return errorDiagnostic(lerr);
  if (lock) {
    if (auto e = op.API().LockUser(op.Ctx(), {.IdentityID = user.IdentityID})) {
      return errorDiagnostic(e);
    }
  }
  return resourceIAMUserRead(ctx, d, m);
}

Diagnostics resourceIAMUserUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMUserUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating User");
  const std::string id = d->Id();
  if (d->HasChange("email")) {
    d->Partial(true);
    return loggedFailure(op, "failed to update user", base::New("cannot change email address"));
  }
  bool readBack = false;
  if (d->HasChanges(basicInfoAttributes())) {
    api::UserBasicInfo info = basicInfo(d);
    // The address cannot change (above): the stored one goes with the rest.
    info.Email = d->GetChange("email").first.StringValue();
    auto [updated, err] =
        op.API().UpdateUserInfo(op.Ctx(), {.IdentityID = id, .User = std::move(info)});
    if (err) {
      d->Partial(true);
      return userFailureWithAdvice(op, "failed to update user", err);
    }
    readBack = true;
  }
  if (d->HasChange(kAuthGrantsKey)) {
    auto [grants, gerr] = decodeAuthGrants(korvel::StringAt(d, kAuthGrantsKey));
    if (gerr) {
      d->Partial(true);
      return loggedFailure(op, "auth_grants is not valid", gerr);
    }
    auto [granted, err] = op.API().UpdateUserAuthGrants(
        op.Ctx(), {.IdentityID = id, .AuthGrants = std::move(grants)});
    if (err) {
      d->Partial(true);
      return loggedFailure(op, "failed to update user AuthGrants", err);
    }
    readBack = true;
  }
  if (d->HasChange("lock")) {
    auto [lock, lerr] = tf::GetBoolValue("lock", d);
    if (lerr) return errorDiagnostic(lerr);
    base::error err = lock ? op.API().LockUser(op.Ctx(), {.IdentityID = id})
                           : op.API().UnlockUser(op.Ctx(), {.IdentityID = id});
    if (err) return errorDiagnostic(err);
  }
  d->Partial(false);
  if (readBack) return resourceIAMUserRead(ctx, d, m);
  return {};
}

Diagnostics resourceIAMUserDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMUserDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting User");
  if (auto err = op.API().RemoveUser(op.Ctx(), {.IdentityID = d->Id()})) {
    return loggedFailure(op, "could not remove user", err);
  }
  return {};
}

Schema userText(bool required, std::string description) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = required,
                .Optional = !required,
                .Description = std::move(description)};
}

Schema userOptionalComputed(std::string description) {
  Schema s = userText(false, std::move(description));
  s.Computed = true;
  return s;
}

Schema userComputed(sdk::schema::ValueType type, std::string description) {
  return Schema{.Type = type, .Computed = true, .Description = std::move(description)};
}

Schema userNormalised(Schema s, sdk::schema::SchemaStateFunc state,
                      sdk::schema::SchemaDiffSuppressFunc suppress) {
  s.StateFunc = std::move(state);
  s.DiffSuppressFunc = std::move(suppress);
  return s;
}

}  // namespace

std::string canonicalPhone(std::string_view phone) {
  std::string digits = phoneDigits(phone);
  // Any other count is no number this form fits: the text stays, every digit with it.
  if (digits.size() != kFormattedPhoneDigits) return std::string(phone);
  return base::Sprintf("(%s) %s-%s", digits.substr(0, 3), digits.substr(3, 3), digits.substr(6));
}

void sortAuthGrants(std::vector<api::AuthGrantRequest>& grants) {
  // Stable: grants of one group keep their order, so the comparison is the same every time.
  std::stable_sort(grants.begin(), grants.end(),
                   [](const api::AuthGrantRequest& a, const api::AuthGrantRequest& b) {
                     return a.GroupID < b.GroupID;
                   });
  for (auto& g : grants) sortAuthGrants(g.Subgroups);
}

std::string resourceIAMUserErrorAdvice(const base::error& err) {
  struct Advice {
    base::regex::RegexpPtr pattern;
    std::string_view tip;
  };
  static const auto* advice = new std::vector<Advice>{
      {base::regex::MustCompile(R"(\b(preferredLanguage|[pP]referred [lL]anguage)\b)"),
       "Tip: Use the \"korvel_iam_supported_langs\" data source to get possible values for "
       "\"preferred_language\""},
      {base::regex::MustCompile(R"(\b(contactType|[cC]ontact [tT]ype)\b)"),
       "Tip: Use the \"korvel_iam_contact_types\" data source to get possible values for "
       "\"contact_type\""},
      {base::regex::MustCompile(R"(\b[cC]ountry\b)"),
       "Tip: Use the \"korvel_iam_countries\" data source to get possible values for "
       "\"country\""},
      {base::regex::MustCompile(R"(\b(sessionTimeOut|[sS]ession [tT]ime ?[oO]ut)\b)"),
       "Tip: Use the \"korvel_iam_timeout_policies\" data source to get possible values for "
       "\"session_timeout\""},
      {base::regex::MustCompile(R"(\b[sS]tate\b)"),
       "Tip: Use the \"korvel_iam_states\" data source to get possible values for \"state\""},
  };
  if (!err) return {};
  const std::string message = err->Text();
  for (const auto& a : *advice) {
    if (a.pattern->Match(message)) return std::string(a.tip);
  }
  return {};
}

std::shared_ptr<sdk::schema::Resource> resourceIAMUser() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeString;
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Manage a user in your account";
  auto& s = r->Schema;
  s["first_name"] = userText(true, "The user's first name");
  s["last_name"] = userText(true, "The user's surname");
  s["email"] =
      userNormalised(userText(true, "The user's email address"), stateEmail, suppressEmail);
  s["country"] = userText(true,
                          "As part of the user's location, the value can be any that are available "
                          "from the view-supported-countries operation");
  s["phone"] =
      userNormalised(userText(true, "The user's main phone number"), statePhone, suppressPhone);
  s["enable_tfa"] = Schema{.Type = TypeBool,
                           .Required = true,
                           .Description = "Indicates whether two-factor authentication is allowed"};
  s[std::string(kAuthGrantsKey)] =
      userNormalised(userText(true, "A user's per-group role assignments, in JSON form"),
                     stateAuthGrantsJS, suppressAuthGrantsJS);
  s[std::string(kAuthGrantsKey)].ValidateDiagFunc = validateAuthGrantsJS;
  s["contact_type"] = userOptionalComputed(
      "To help characterize the user, the value can be any that are available from the "
      "view-contact-types operation");
  s["job_title"] = userText(false, "The user's position at your company");
  s["time_zone"] = userOptionalComputed(
      "The user's time zone. The value can be any that are available from the view-time-zones "
      "operation");
  s["secondary_email"] = userNormalised(userText(false, "The user's secondary email address"),
                                        stateEmail, suppressEmail);
  s["mobile_phone"] =
      userNormalised(userText(false, "The user's mobile phone number"), statePhone, suppressPhone);
  s["address"] = userOptionalComputed("The user's street address");
  s["city"] = userText(false, "The user's city");
  s["state"] = userText(false, "The user's state");
  s["zip_code"] = userText(false, "The user's five-digit ZIP code");
  s["preferred_language"] = userOptionalComputed(
      "The value can be any that are available from the view-languages operation");
  s["session_timeout"] = Schema{.Type = TypeInt,
                                .Optional = true,
                                .Computed = true,
                                .Description =
                                    "The number of seconds it takes for the user's Harvance "
                                    "session to time out if there hasn't been any activity"};
  s["user_name"] =
      userComputed(TypeString, "A user's `loginId`. Typically, a user's email address");
  s["is_locked"] = userComputed(TypeBool, "The user's lock status");
  s["is_locked"].Deprecated = base::Sprintf(
      "The setting %q has been deprecated. Please use %q setting instead", "is_locked", "lock");
  s["last_login"] =
      userComputed(TypeString, "ISO 8601 timestamp indicating when the user last logged in");
  s["password_expired_after"] = userComputed(TypeString, "The date a user's password expires");
  s["tfa_configured"] =
      userComputed(TypeBool, "Indicates whether two-factor authentication is configured");
  s["email_update_pending"] = userComputed(TypeBool, "Indicates whether email update is pending");
  s["lock"] = Schema{.Type = TypeBool,
                     .Optional = true,
                     .Default = Any(false),
                     .Description = "Flag to block a user account"};
  r->CreateContext = resourceIAMUserCreate;
  r->ReadContext = resourceIAMUserRead;
  r->UpdateContext = resourceIAMUserUpdate;
  r->DeleteContext = resourceIAMUserDelete;
  r->CustomizeDiff = customizeUserDiff;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::iam
