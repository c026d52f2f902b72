#include <memory>
#include <string>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/dump.h"
#include "apiclient/pkg/tavrix/http.h"
#include "apiclient/pkg/xqm/xqm.h"
#include "base/fmt/fmt.h"
#include "base/log/log.h"

namespace xqm {

XQM_OPERATIONS(OPERATION_ERROR_DEFINE)

namespace detail {

template <class Req, operation::Label Media>
void accept(const Req&, tavrix::Header& h) {
  h.Set("Accept", Media.text);
}

template <class Req, auto M>
bool flag(const Req& req, std::string& out) {
  const std::optional<bool>& v = req.*M;
  if (!v) return false;
  out = *v ? "true" : "false";
  return true;
}

// The enrolment's identifier from the location it answers with. The platform has taken the
// write already, so the failure says the location is at fault.
template <class Req>
base::error locationID(const operation::Step& step, const Req&, CreateEnrollmentResponse& out) {
  auto [id, err] = GetIDFromLocation(out.Enrollment);
  if (err) return base::Errorf("%s: %w: %s", (*step.row.err)->Text(), ErrInvalidLocation, err);
  out.ID = id;
  return nullptr;
}

// Each input of a change has its own media type; an input this client does not know goes with
// the session's.
void changeInputHeaders(const UpdateChangeRequest& req, tavrix::Header& h) {
  h.Set("Accept", XQM_MEDIA("change-id", 1));
  const std::string& input = req.AllowedInputTypeParam;
  if (input == AllowedInputTypeChangeManagementACK) {
    h.Set("Content-Type", XQM_MEDIA("acknowledgement-with-hash", 1));
  } else if (input == AllowedInputTypeLetsEncryptChallengesCompleted ||
             input == AllowedInputTypePostVerificationWarningsACK ||
             input == AllowedInputTypePreVerificationWarningsACK) {
    h.Set("Content-Type", XQM_MEDIA("acknowledgement", 1));
  } else if (input == AllowedInputTypeThirdPartyCertAndTrustChain) {
    h.Set("Content-Type", XQM_MEDIA("certificate-and-trust-chain", 1));
  }
}

}  // namespace detail

namespace {

// A body that is no problem record keeps the whole body as its title.
base::error problemOf(const base::log::Logger& log, const session::Response& resp) {
  auto e = std::make_shared<Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    log.Errorf("could not unmarshal API error: %s", err);
    e->Title = resp.Body;
  }
  e->StatusCode = resp.StatusCode;
  return e;
}

constexpr operation::Style clientStyle{
    .structValidation = &ErrStructValidation,
    .problemLogged = &problemOf,
};

namespace ops {
XQM_OPERATIONS(OPERATION_ROW)
}  // namespace ops

class client final : public XQM {
 public:
  explicit client(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  XQM_OPERATIONS(OPERATION_METHOD)

 private:
  operation::Executor exec_;
};

}  // namespace

std::shared_ptr<XQM> Client(std::shared_ptr<session::Session> sess) {
  // Certificates, trust chains and signing requests travel in bodies: trace dumps show none in
  // full.
  static const bool masked =
      (session::MaskJSONMembers({"certificate", "trustChain", "csr", "fullCertificate"}), true);
  (void)masked;
  return std::make_shared<client>(std::move(sess));
}

}  // namespace xqm
