#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/operation/problem.h"
#include "apiclient/pkg/quorvans/quorvans.h"
#include "apiclient/pkg/session/dump.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace quorvans {

const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrNotFound = base::New("specified ostraKV resource does not exist");
const base::error ErrVersionBeingDeactivated = base::New("version is being deactivated");
const base::error ErrVersionAlreadyDeactivated = base::New("version is already deactivated");
QUORVANS_OPERATIONS(OPERATION_ERROR_DEFINE, OPERATION_ERROR_DEFINE_CTX)

std::string Error::Text() const {
  return operation::ProblemText(*this);
}

bool Error::Matches(const base::error& target) const {
  if (base::Is(target, ErrNotFound)) return Status == 404 && ErrorCode == "ZOQ_9000";
  if (base::Is(target, ErrVersionBeingDeactivated)) return ErrorCode == "QK1031";
  if (base::Is(target, ErrVersionAlreadyDeactivated)) return ErrorCode == "QK1032";
  return operation::SameProblem<&Error::Status>(*this, base::As<Error>(target));
}

namespace {

constexpr char kItemPath[] = "/ostrakv/v1/networks/%s/namespaces/%s/groups/%s/items/%s";
constexpr const char* ItemPath = kItemPath;

// The record as the body says; a body that is no record is kept whole as the title, with the
// answer's status.
base::error quorvansProblem(const base::log::Logger& log, const session::Response& resp) {
  auto e = std::make_shared<Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    log.Errorf("could not unmarshal API error: %s", err);
    e = std::make_shared<Error>();
    e->Title = resp.Body;
    e->Status = resp.StatusCode;
  }
  e->HTTPStatus = resp.StatusCode;
  return e;
}

constexpr operation::Style clientStyle{
    .structValidation = &ErrStructValidation,
    .problemLogged = &quorvansProblem,
    .oneLineChecks = true,
};

// Bundles travel as their bytes, never re-encoded.
template <class Req, auto M>
void bundleBody(const void* req, operation::Body& b) {
  const Bundle& bundle = static_cast<const Req*>(req)->*M;
  if (bundle.Reader) b.Raw(*bundle.Reader);
}

base::error bundleAnswer(const operation::Step& step, const void*, void* out) {
  static_cast<Bundle*>(out)->Reader = std::make_shared<const std::string>(step.resp.Body);
  return nullptr;
}

// Item values come back as the body's bytes: nothing trimmed, unquoted or decoded.
base::error rawAnswer(const operation::Step& step, const void*, void* out) {
  *static_cast<std::string*>(out) = step.resp.Body;
  return nullptr;
}

base::error decodeTexts(std::string_view data, std::vector<std::string>& out) {
  return base::json::Unmarshal(data, out);
}

// A value that is not one JSON value is plain text; a JSON one gets the session's type.
void itemContentType(const UpsertItemRequest& r, tavrix::Header& h) {
  if (!base::json::Valid(r.ItemData)) h.Set("Content-Type", "text/plain");
}

bool detailsOn(const ListOstrakvNamespacesRequest& r, std::string& out) {
  if (!r.Details) return false;
  out = "on";
  return true;
}

template <class R>
bool reportStatus(const R& r, std::string& out) {
  if (!r.Status) return false;
  out = *r.Status;
  return true;
}

template <class R>
bool reportHandler(const R& r, std::string& out) {
  if (!r.EventHandler) return false;
  out = *r.EventHandler;
  return true;
}

namespace ops {
QUORVANS_OPERATIONS(OPERATION_ROW, OPERATION_ROW_CTX)
}  // namespace ops

class quorvans final : public Quorvans {
 public:
  explicit quorvans(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  QUORVANS_OPERATIONS(OPERATION_METHOD, OPERATION_METHOD_CTX)

 private:
  operation::Executor exec_;
};

}  // namespace

std::shared_ptr<Quorvans> Client(std::shared_ptr<session::Session> sess) {
  // The access token's value and the secure token are credentials: masked in every dump.
  static const bool masked = (session::MaskJSONMembers({"value", "korvelQkTrace"}), true);
  (void)masked;
  return std::make_shared<quorvans>(std::move(sess));
}

}  // namespace quorvans
