#include <charconv>

#include "apiclient/pkg/tavrixerr/tavrixerr.h"
#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace ops {
const opInfo GetGroups{"GetGroups", &ErrGetGroups, "GET", 200};
const opInfo GetContracts{"GetContracts", &ErrGetContracts, "GET", 200};
const opInfo GetProducts{"GetProducts", &ErrGetProducts, "GET", 200};
const opInfo GetRuleFormats{"GetRuleFormats", &ErrGetRuleFormats, "GET", 200};
const opInfo SearchProperties{"SearchProperties", &ErrSearchProperties, "POST", 200};
const opInfo GetProperties{"GetProperties", &ErrGetProperties, "GET", 200};
const opInfo GetProperty{"GetProperty", &ErrGetProperty, "GET", 200};
const opInfo CreateProperty{"CreateProperty", &ErrCreateProperty, "POST", 201, true};
const opInfo RemoveProperty{"RemoveProperty", &ErrRemoveProperty, "DELETE", 200};
const opInfo GetPropertyVersions{"GetPropertyVersions", &ErrGetPropertyVersions, "GET", 200};
const opInfo GetPropertyVersion{"GetPropertyVersion", &ErrGetPropertyVersion, "GET", 200};
const opInfo GetLatestVersion{"GetLatestVersion", &ErrGetLatestVersion, "GET", 200};
const opInfo CreatePropertyVersion{"CreatePropertyVersion", &ErrCreatePropertyVersion, "POST", 201,
                                   true};
const opInfo GetPropertyVersionHostnames{"GetPropertyVersionHostnames", &ErrGetHostnames, "GET",
                                         200};
const opInfo UpdatePropertyVersionHostnames{"UpdatePropertyVersionHostnames", &ErrUpdateHostnames,
                                            "PUT", 200};
const opInfo GetRuleTree{"GetRuleTree", &ErrGetRuleTree, "GET", 200};
const opInfo UpdateRuleTree{"UpdateRuleTree", &ErrUpdateRuleTree, "PUT", 200, true};
const opInfo GetActivations{"GetActivations", &ErrGetActivations, "GET", 200};
const opInfo GetActivation{"GetActivation", &ErrGetActivation, "GET", 200};
const opInfo CreateActivation{"CreateActivation", &ErrCreateActivation, "POST", 201};
const opInfo GetCPCodes{"GetCPCodes", &ErrGetCPCodes, "GET", 200};
const opInfo GetCPCode{"GetCPCode", &ErrGetCPCode, "GET", 200};
const opInfo CreateCPCode{"CreateCPCode", &ErrCreateCPCode, "POST", 201};
const opInfo GetCPCodeDetail{"GetCPCodeDetail", &ErrGetCPCodeDetail, "GET", 200};
const opInfo UpdateCPCode{"UpdateCPCode", &ErrUpdateCPCode, "PUT", 200};
const opInfo GetEdgeHostnames{"GetEdgeHostnames", &ErrGetEdgeHostnames, "GET", 200};
const opInfo GetEdgeHostname{"GetEdgeHostname", &ErrGetEdgeHostname, "GET", 200};
const opInfo CreateEdgeHostname{"CreateEdgeHostname", &ErrCreateEdgeHostname, "POST", 201, true};
const opInfo ListIncludes{"ListIncludes", &ErrListIncludes, "GET", 200};
const opInfo GetInclude{"GetInclude", &ErrGetInclude, "GET", 200};
const opInfo CreateInclude{"CreateInclude", &ErrCreateInclude, "POST", 201};
const opInfo DeleteInclude{"DeleteInclude", &ErrDeleteInclude, "DELETE", 200};
const opInfo GetIncludeVersion{"GetIncludeVersion", &ErrGetIncludeVersion, "GET", 200};
const opInfo CreateIncludeVersion{"CreateIncludeVersion", &ErrCreateIncludeVersion, "POST", 201};
const opInfo GetIncludeRuleTree{"GetIncludeRuleTree", &ErrGetIncludeRuleTree, "GET", 200};
const opInfo UpdateIncludeRuleTree{"UpdateIncludeRuleTree", &ErrUpdateIncludeRuleTree, "PUT", 200};
const opInfo ListIncludeParents{"ListIncludeParents", &ErrListIncludeParents, "GET", 200};
const opInfo ListReferencedIncludes{"ListReferencedIncludes", &ErrListReferencedIncludes, "GET",
                                    200};
const opInfo ListAvailableIncludes{"ListAvailableIncludes", &ErrListAvailableIncludes, "GET", 200};
const opInfo ActivateInclude{"ActivateInclude", &ErrActivateInclude, "POST", 201};
const opInfo DeactivateInclude{"DeactivateInclude", &ErrDeactivateInclude, "POST", 201};
const opInfo ListIncludeActivations{"ListIncludeActivations", &ErrListIncludeActivations, "GET",
                                    200};
const opInfo GetIncludeActivation{"GetIncludeActivation", &ErrGetIncludeActivation, "GET", 200};
}  // namespace ops

base::Result<std::string> buildPath(std::string_view tmpl,
                                    std::initializer_list<std::string_view> ids) {
  std::string out;
  out.reserve(tmpl.size() + 32);
  auto id = ids.begin();
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == 's') {
      if (id == ids.end()) return {{}, base::New("path template has more places than values")};
      if (id->empty() || *id == "." || *id == "..") {
        return {{}, base::Errorf("invalid path segment %q", *id)};
      }
      out += tavrix::PathEscape(*id);
      ++id;
      ++i;
      continue;
    }
    out.push_back(tmpl[i]);
  }
  return {std::move(out), nullptr};
}

base::Result<std::string> linkID(const opInfo& op, std::string_view link) {
  auto [u, err] = tavrix::ParseURL(link);
  if (err) return {{}, base::Errorf("%s: %w: %s", (*op.err)->Text(), ErrInvalidResponseLink, err)};
  std::string_view path = u.Path;
  size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto [id, uerr] = tavrix::PathUnescape(last);
  if (uerr) {
    return {{}, base::Errorf("%s: %w: %s", (*op.err)->Text(), ErrInvalidResponseLink, uerr)};
  }
  if (id.empty()) {
    return {{}, base::Errorf("%s: %w: %q", (*op.err)->Text(), ErrInvalidResponseLink, link)};
  }
  return {std::move(id), nullptr};
}

base::Result<int> linkNumber(const opInfo& op, std::string_view link) {
  auto [id, err] = linkID(op, link);
  if (err) return {0, err};
  int n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec != std::errc() || end != id.data() + id.size()) {
    return {0, base::Errorf("%s: %w: %q", (*op.err)->Text(), ErrInvalidResponseLink, link)};
  }
  return {n, nullptr};
}

base::error checkError(const opInfo& op, const base::error& fieldErrors) {
  if (!fieldErrors) return nullptr;
  base::error formatted = fieldErrors;
  if (auto set = validation::AsErrors(fieldErrors)) {
    formatted = tavrixerr::ParseValidationErrors(validation::Errors(*set));
    if (!formatted) return nullptr;
  }
  return base::Errorf(op.breakLine ? "%s: %w:\n%s" : "%s: %w: %s", (*op.err)->Text(),
                      ErrStructValidation, formatted);
}

base::error notFound(const opInfo& op, std::string_view detail) {
  return base::Errorf("%s: %w: %s", (*op.err)->Text(), ErrResourceNotFound, detail);
}

std::shared_ptr<Error> problemOf(const session::Response& resp) {
  auto e = std::make_shared<Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    e = std::make_shared<Error>();
    e->Title = "Failed to unmarshal error body";
    e->Detail = err->Text();
  }
  e->StatusCode = resp.StatusCode;
  return e;
}

std::string ruleFormatMediaType(std::string_view ruleFormat) {
  return base::Sprintf(RuleFormatMediaType, ruleFormat);
}

base::error vobo::begin(const base::Context& ctx, const opInfo& op,
                        const base::error& fieldErrors) {
  sess_->Log(ctx).Debug(op.name);
  return checkError(op, fieldErrors);
}

base::Result<tavrix::Request> vobo::newRequest(const base::Context& ctx, const opInfo& op,
                                               const target& t) const {
  if (t.path.err) {
    return {{}, base::Errorf("%w: failed to parse url: %s", *op.err, t.path.err)};
  }
  std::string url = t.path.value;
  if (!t.query.Empty()) url += "?" + t.query.Encode();
  if (auto [u, err] = tavrix::ParseURL(url); err) {
    return {{}, base::Errorf("%w: failed to parse url: %s", *op.err, err)};
  }
  auto [req, err] = tavrix::NewRequest(ctx, op.method, url);
  if (err) return {{}, base::Errorf("%w: failed to create request: %s", *op.err, err)};
  req.Header.Set(UsePrefixesHeader, usePrefixes_ ? "true" : "false");
  for (const auto& [name, values] : t.header.All()) {
    req.Header.Del(name);
    for (const auto& v : values) req.Header.Add(name, v);
  }
  return {std::move(req), nullptr};
}

base::Result<std::shared_ptr<session::Response>> vobo::judge(
    const opInfo& op, std::shared_ptr<session::Response> resp, const base::error& err) {
  if (err) return {nullptr, base::Errorf("%w: request failed: %s", *op.err, err)};
  if (resp->StatusCode != op.status) {
    return {nullptr, base::Errorf("%s: %w", (*op.err)->Text(), problemOf(*resp))};
  }
  return {std::move(resp), nullptr};
}

Option WithUsePrefixes(bool usePrefixes) {
  return [usePrefixes](ClientSettings& s) { s.usePrefixes = usePrefixes; };
}

std::shared_ptr<VOBO> Client(std::shared_ptr<session::Session> sess,
                             std::initializer_list<Option> options) {
  ClientSettings s;
  for (const auto& option : options) {
    if (option) option(s);
  }
  return std::make_shared<vobo>(std::move(sess), s.usePrefixes);
}

}  // namespace vobo
