#include "apiclient/pkg/jelo/jelo.h"

#include <optional>

#include "apiclient/pkg/tavrix/http.h"
#include "apiclient/pkg/tavrixerr/tavrixerr.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace jelo {

namespace validation = base::validation;

const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrUpdateEdgeHostname = base::New("update edge hostname");

std::string Error::Text() const {
  auto [json, err] = base::json::MarshalIndent(*this, "", "\t");
  if (err) return "API error: \n" + err->Text();
  return "API error: \n" + json;
}

bool Error::Matches(const base::error& target) const {
  auto other = std::dynamic_pointer_cast<const Error>(target);
  return other && other->Status == Status && other->Text() == Text();
}

base::error UpdateEdgeHostnameRequestBody::Validate() const {
  return validation::Errors{
      {"Op", validation::Validate(Op, validation::Required, validation::In(PatchOpReplace))},
      {"Path", validation::Validate(Path, validation::Required,
                                    validation::In(PatchPathTTL, PatchPathIPVersionBehavior))},
      {"Value", validation::Validate(Value, validation::Required)},
  }
      .Filter();
}

base::error UpdateEdgeHostnameRequest::Validate() const {
  return validation::Errors{
      {"DNSZone", validation::Validate(DNSZone, validation::Required)},
      {"RecordName", validation::Validate(RecordName, validation::Required)},
      {"Body", validation::Validate(Body)},
  }
      .Filter();
}

namespace {

std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) {
    if (!out.empty()) out += ",";
    out += s;
  }
  return out;
}

std::shared_ptr<Error> problemOf(const session::Response& resp) {
  auto e = std::make_shared<Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    e = std::make_shared<Error>();
    e->Title = "Failed to unmarshal error body";
    e->Detail = err->Text();
  }
  e->Status = resp.StatusCode;
  return e;
}

class jelo final : public JELO {
 public:
  explicit jelo(std::shared_ptr<session::Session> sess) : sess_(std::move(sess)) {}

  base::Result<UpdateEdgeHostnameResponse> UpdateEdgeHostname(
      const base::Context& ctx, const UpdateEdgeHostnameRequest& params) override {
    sess_->Log(ctx).Debug("UpdateEdgeHostname");
    if (auto fieldErrors = params.Validate()) {
      base::error formatted = fieldErrors;
      if (auto set = validation::AsErrors(fieldErrors)) {
        formatted = tavrixerr::ParseValidationErrors(validation::Errors(*set));
      }
      return {{},
              base::Errorf("%w: %w: %s", ErrUpdateEdgeHostname, ErrStructValidation, formatted)};
    }
    // Zone and record name are one path segment each, whatever they hold.
    for (const std::string* segment : {&params.DNSZone, &params.RecordName}) {
      if (*segment == "." || *segment == "..") {
        return {{},
                base::Errorf("%w: failed to parse url: invalid path segment %q",
                             ErrUpdateEdgeHostname, *segment)};
      }
    }
    std::string url = "/jelo/v1/dns-zones/" + tavrix::PathEscape(params.DNSZone) +
                      "/edge-hostnames/" + tavrix::PathEscape(params.RecordName);
    tavrix::Values query;
    if (!params.StatusUpdateEmail.empty()) {
      query.Add("statusUpdateEmail", join(params.StatusUpdateEmail));
    }
    if (!params.Comments.empty()) query.Add("comments", params.Comments);
    if (!query.Empty()) url += "?" + query.Encode();

    auto [req, err] = tavrix::NewRequest(ctx, "PATCH", url);
    if (err) {
      return {{}, base::Errorf("%w: failed to create request: %s", ErrUpdateEdgeHostname, err)};
    }
    req.Header.Set("Content-Type", JSONPatchContentType);
    // A patch is always a list, [] when it holds no operation.
    const std::optional<std::vector<UpdateEdgeHostnameRequestBody>> body{params.Body};
    // Decoded here, after the status: the answer of an accepted change must not fail it.
    auto [resp, xerr] = sess_->Exec(req, session::Out(), body);
    if (xerr) return {{}, base::Errorf("%w: request failed: %s", ErrUpdateEdgeHostname, xerr)};
    if (resp->StatusCode != 202) {
      return {{}, base::Errorf("%w: %w", ErrUpdateEdgeHostname, problemOf(*resp))};
    }
    UpdateEdgeHostnameResponse out;
    if (auto derr = base::json::Unmarshal(resp->Body, out)) {
      sess_->Log(ctx).WithError(derr).Warn(
          "UpdateEdgeHostname: the change was accepted, but its answer could not be decoded");
    }
    return {std::move(out), nullptr};
  }

 private:
  std::shared_ptr<session::Session> sess_;
};

}  // namespace

std::shared_ptr<JELO> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<jelo>(std::move(sess));
}

}  // namespace jelo
