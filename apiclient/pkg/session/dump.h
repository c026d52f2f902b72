// Request and response dumps for HTTP tracing, with credentials masked.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "apiclient/pkg/session/http_client.h"

namespace session {

// "GET /path?query HTTP/1.1", "Host: ...", the headers by name, a blank line and the body.
std::string DumpRequest(const Request& request);
// "HTTP/1.1 200 OK", the headers by name, a blank line and the body.
std::string DumpResponse(const Response& response);

// The value shown for a header: tokens and signatures of "Authorization" masked, the whole
// value of other credential-bearing headers masked.
std::string MaskHeaderValue(std::string_view name, std::string_view value);
// The body as shown: JSON compacted, with the text values of credential-like members and of the
// registered members masked (numbers and member order as sent), other text as it is, binary
// data as its size; long bodies are cut.
std::string MaskBody(std::string_view content_type, std::string_view body);

// Adds member names whose text values every dump's JSON masks (matched ignoring letter case),
// beside the credential words it always masks: a client registers the secrets that its records
// carry. Process-wide; a client calls it when it is first made, never at static initialisation.
void MaskJSONMembers(std::initializer_list<std::string_view> names);

}  // namespace session
