// The activation resource's wait and default note, for its tests and for callers that shorten
// the wait.
#pragma once

#include <string>

#include "base/errors/errors.h"
#include "pkg/korvel/wait.h"

namespace providers::appsec {

// The pause between two status reads of an activation request; a pause is never shorter than
// 60 seconds outside the test provider.
extern constinit korvel::WaitLength ActivationPollInterval;

// "Activation request <now>" ("Deactivation request <now>"), the time in UTC in the RFC 850
// form: Tuesday, 30-May-23 14:05:09 UTC.
base::Result<std::string> defaultActivationNote(bool deactivation);

}  // namespace providers::appsec
