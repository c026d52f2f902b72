// The implementation's frame, shared by the family sources: the client record, its style on the
// executor, and the macros a family's operation list is expanded with.
//
// A family source lists its operations once,
//   #define APPSEC_<FAMILY>_OPERATIONS(OP)
//     OP(Name, Response, Request, "failure words", (row fields))
// (row fields as operation::Row takes them after its name: .method, .path with "%s" per segment,
// .segments, .query, .statuses, .contentType, .skipCheck, the hooks), then expands it:
//   namespace ops { APPSEC_<FAMILY>_OPERATIONS(APPSEC_ROW) }
//   APPSEC_<FAMILY>_OPERATIONS(APPSEC_METHOD)
// An operation that departs from the pattern beyond what a row says is written by hand as
// appsec::Name, beside its family's rows.
#pragma once

#include <memory>
#include <utility>

#include "apiclient/pkg/appsec/appsec.h"
#include "apiclient/pkg/operation/operation.h"
#include "base/fmt/fmt.h"

#define APPSEC_OVERRIDE(Name, Resp, Req) \
  base::Result<Resp> Name(const base::Context& ctx, const Req& params) override;
#define APPSEC_OVERRIDE_FLAG(Name, Resp, Req) \
  base::Result<Resp> Name(const base::Context& ctx, const Req& params, bool acknowledge) override;
#define APPSEC_OVERRIDE_ERROR(Name, Req) \
  base::error Name(const base::Context& ctx, const Req& params) override;

// One type per operation holding its row, ops::<Name>::row (constant data).
#define APPSEC_ROW(Name, Resp, Req, Words, Fields)                \
  struct Name : ::operation::For<Req, Resp> {                     \
    static constexpr ::operation::Row row{                        \
        .name = #Name, OPERATION_UNPAREN Fields, .words = Words}; \
  };
// The path values of an operation on one security policy, for a row's .segments.
#define APPSEC_POLICY_SEGMENTS \
  { Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID> }
// The method that runs the row.
#define APPSEC_METHOD(Name, Resp, Req, Words, Fields)                            \
  base::Result<Resp> appsec::Name(const base::Context& ctx, const Req& params) { \
    return exec_.Run<Resp>(ctx, ops::Name::row, params);                         \
  }

// An operation that makes its exchange without decoding the answer (its body is never read) and
// returns an empty response record.
#define APPSEC_ROW_UNREAD(Name, Resp, Req, Words, Fields) \
  APPSEC_ROW(Name, ::operation::None, Req, Words, Fields)
#define APPSEC_METHOD_UNREAD(Name, Resp, Req, Words, Fields)                        \
  base::Result<Resp> appsec::Name(const base::Context& ctx, const Req& params) {    \
    if (auto err = exec_.Run<::operation::None>(ctx, ops::Name::row, params).err) { \
      return {{}, err};                                                             \
    }                                                                               \
    return {Resp{}, nullptr};                                                       \
  }

// An operation whose family has not been written yet: a clear error, nothing sent.
#define APPSEC_NOT_IMPLEMENTED(Name, Resp, Req)                       \
  base::Result<Resp> appsec::Name(const base::Context&, const Req&) { \
    return {{}, ::appsec::notImplemented(#Name)};                     \
  }
#define APPSEC_NOT_IMPLEMENTED_FLAG(Name, Resp, Req)                        \
  base::Result<Resp> appsec::Name(const base::Context&, const Req&, bool) { \
    return {{}, ::appsec::notImplemented(#Name)};                           \
  }
#define APPSEC_NOT_IMPLEMENTED_ERROR(Name, Req)                \
  base::error appsec::Name(const base::Context&, const Req&) { \
    return ::appsec::notImplemented(#Name);                    \
  }

namespace appsec {

// What every operation shares: a check failure is "struct validation: <the check's one-line
// text>", a request that cannot be made "failed to create <Name> request: %w", a failed
// exchange "<words> request failed: %w", and a refusal the Error record itself.
extern const operation::Style clientStyle;

// "<Name>: not implemented", wrapping ErrNotImplemented.
base::error notImplemented(const char* name);

// The client record: the session and nothing else.
class appsec final : public APPSEC {
 public:
  explicit appsec(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  APPSEC_INTERFACE(APPSEC_OVERRIDE, APPSEC_OVERRIDE_FLAG, APPSEC_OVERRIDE_ERROR)

  const std::shared_ptr<session::Session>& Session() const { return exec_.Session(); }

 private:
  operation::Executor exec_;
};

}  // namespace appsec
