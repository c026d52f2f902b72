// The private side of the client: its style on the executor, the form of its checks, and the
// hooks that the rows of operations.h name.
#pragma once

#include <initializer_list>
#include <string>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/snarv/snarv.h"
#include "base/validation/validation.h"

namespace snarv {

namespace validation = base::validation;

// Checks name no operation; frame failures name it; a refusal is the Error record itself, and
// one whose body cannot be read is logged.
inline constexpr operation::Style clientStyle{
    .bareRefusal = true,
    .structValidation = &ErrStructValidation,
    .problemLogged = &operation::LoggedProblem<Error, &Error::StatusCode>,
    .buildFailure = "failed to create %s request: %w",
    .execFailure = "%s request failed: %w",
    .plainChecks = true,
};

// One field under the required rule ("cannot be blank").
struct requiredField {
  template <class T>
  requiredField(const char* name, const T& value)
      : name(name), err(validation::Validate(value, validation::Required)) {}
  const char* name;
  base::error err;
};

// The failures of the fields, keyed by field name; null when none failed.
base::error required(std::initializer_list<requiredField> fields);

// A record's check: every field named is required.
#define SNARV_CHECK(Record, ...)         \
  base::error Record::Validate() const { \
    return required({__VA_ARGS__});      \
  }
// clang-format off
#define SNARV_VERSION_CHECKS {"ConfigID", ConfigID}, {"Version", Version}
#define SNARV_POLICY_CHECKS SNARV_VERSION_CHECKS, {"SecurityPolicyID", SecurityPolicyID}
// clang-format on

// The checks of the records that records.h's forms declare: every field, but the filter of a
// list read.
#define SNARV_OBJECT_CHECKS(Stem, Scope, ID)                                         \
  SNARV_CHECK(Get##Stem##Request, Scope, {#ID, ID})                                  \
  SNARV_CHECK(Get##Stem##ListRequest, Scope)                                         \
  SNARV_CHECK(Create##Stem##Request, Scope, {"JsonPayload", JsonPayload})            \
  SNARV_CHECK(Update##Stem##Request, Scope, {#ID, ID}, {"JsonPayload", JsonPayload}) \
  SNARV_CHECK(Remove##Stem##Request, Scope, {#ID, ID})
#define SNARV_POLICY_ACTION_CHECKS(Stem, ID)                      \
  SNARV_CHECK(Get##Stem##Request, SNARV_POLICY_CHECKS, {#ID, ID}) \
  SNARV_CHECK(Get##Stem##ListRequest, SNARV_POLICY_CHECKS)        \
  SNARV_CHECK(Update##Stem##Request, SNARV_POLICY_CHECKS, {#ID, ID}, {"JsonPayload", JsonPayload})
#define SNARV_SETTINGS_CHECKS(Stem, Scope) \
  SNARV_CHECK(Get##Stem##Request, Scope)   \
  SNARV_CHECK(Update##Stem##Request, Scope, {"JsonPayload", JsonPayload})

// ---------------------------------------------------------------------------------------------
// Hooks of the rows.

namespace detail {

template <class M>
struct memberOf;
template <class C, class T>
struct memberOf<T C::*> {
  using type = C;
};
template <auto M>
using classOf = typename memberOf<decltype(M)>::type;

// Keeps, in order, the documents whose member Key is a text equal to the request's ID, when
// that is set; none kept leaves the list absent. The filter never reaches the API.
template <auto List, auto ID, operation::Label Key>
base::error keepDocuments(const operation::Step&, const classOf<ID>& params, classOf<List>& out) {
  const std::string& wanted = params.*ID;
  DocumentList& list = out.*List;
  if (wanted.empty() || !list) return nullptr;
  DocumentList kept;
  for (Document& doc : *list) {
    if (!doc) continue;
    auto member = doc->find(Key.text);
    if (member == doc->end() || !member->second.IsString() || member->second.AsString() != wanted) {
      continue;
    }
    if (!kept) kept.emplace();
    kept->push_back(std::move(doc));
  }
  list = std::move(kept);
  return nullptr;
}

}  // namespace detail

// The after-step of a list read: .after = keep<&Out::List, &R::Filter, "memberName">.
template <auto List, auto ID, operation::Label Key>
inline constexpr auto keep =
    operation::For<detail::classOf<ID>,
                   detail::classOf<List>>::template AfterBy<&detail::keepDocuments<List, ID, Key>>;

base::error keepRecategorizedBots(const operation::Step& step,
                                  const GetRecategorizedKorvelDefinedBotListRequest& params,
                                  GetRecategorizedKorvelDefinedBotListResponse& out);

}  // namespace snarv
