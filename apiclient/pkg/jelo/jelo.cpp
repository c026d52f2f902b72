/*
 * Expands the JELO_OPERATIONS table into the operations' fixed errors, their rows in ops and the
 * methods of the client that Client returns, so an operation is added in the table and not here.
 * clientStyle gives the executor the error that marks a failed Validate and the Error record for
 * answers with a status outside the operation's list.
 */
#include "apiclient/pkg/jelo/jelo.h"

#include "base/validation/validation.h"

namespace jelo {

namespace validation = base::validation;

const base::error ErrStructValidation = base::New("struct validation");
JELO_OPERATIONS(OPERATION_ERROR_DEFINE)

std::string Error::Text() const {
  auto [json, err] = base::json::MarshalIndent(*this, "", "\t");
  if (err) return "API error: \n" + err->Text();
  return "API error: \n" + json;
}

// A null target or another error type fails the cast and gives false. Comparing the texts compares
// the marshalled records, so no field needs its own test here.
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

// Body is not Required, so an empty list passes; a failing element is reported under its index, as
// "Body[0]".
base::error UpdateEdgeHostnameRequest::Validate() const {
  return validation::Errors{
      {"DNSZone", validation::Validate(DNSZone, validation::Required)},
      {"RecordName", validation::Validate(RecordName, validation::Required)},
      {"Body", validation::Validate(Body)},
  }
      .Filter();
}

namespace {

// Holds the address of ErrStructValidation, because the error itself is built at run time and
// cannot be part of a constant.
constexpr operation::Style clientStyle{
    .wrapOperationError = true,
    .structValidation = &ErrStructValidation,
    .problem = &operation::Problem<Error, &Error::Status>,
};

namespace ops {
JELO_OPERATIONS(OPERATION_ROW)
}  // namespace ops

class jelo final : public JELO {
 public:
  explicit jelo(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  JELO_OPERATIONS(OPERATION_METHOD)

 private:
  operation::Executor exec_;
};

}  // namespace

std::shared_ptr<JELO> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<jelo>(std::move(sess));
}

}  // namespace jelo
