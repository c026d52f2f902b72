#include "apiclient/pkg/imaging/imaging.h"

#include "base/fmt/fmt.h"

namespace imaging {

IMAGING_OPERATIONS(OPERATION_ERROR_DEFINE)

bool firstSetSegment(const GetPolicySetRequest& r, std::string& out) {
  out = r.Network.empty() ? r.PolicySetID : r.Network.value;
  return true;
}

bool setIDSegment(const GetPolicySetRequest& r, std::string& out) {
  out = r.PolicySetID;
  return true;
}

// The session decodes the answer as a generic object (a body that is none fails the exchange);
// only an accepted answer is then told apart, and that failure is returned as it stands.
base::error keepPolicyObject(std::string_view data, void* out) {
  base::json::Value::Object object;
  if (auto err = base::json::Unmarshal(data, object)) return err;
  static_cast<PolicyOutput*>(out)->Pending = base::json::Value(std::move(object));
  return nullptr;
}

base::error tellPolicyApart(const operation::Step&, const void*, void* out) {
  auto& o = *static_cast<PolicyOutput*>(out);
  auto pending = std::move(o.Pending);
  o.Pending = base::json::Value();
  auto [policy, err] = unmarshallPolicyOutput(pending);
  if (err) return err;
  o = std::move(policy);
  return nullptr;
}

namespace {

base::error problem(const base::log::Logger& log, const session::Response& resp) {
  return ErrorOf(log, resp);
}

constexpr operation::Style clientStyle{
    .structValidation = &ErrStructValidation,
    .problemLogged = &problem,
};

namespace ops {
IMAGING_OPERATIONS(OPERATION_ROW)
}  // namespace ops

class client final : public Imaging {
 public:
  explicit client(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  IMAGING_OPERATIONS(OPERATION_METHOD)

 private:
  operation::Executor exec_;
};

}  // namespace

std::shared_ptr<Imaging> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<client>(std::move(sess));
}

}  // namespace imaging
