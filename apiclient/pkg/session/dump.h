// Request and response dumps for HTTP tracing, with credentials masked.
#pragma once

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
// The body as shown: JSON with the values of credential-like members masked, other text as it
// is, binary data as its size; long bodies are cut.
std::string MaskBody(std::string_view content_type, std::string_view body);

}  // namespace session
