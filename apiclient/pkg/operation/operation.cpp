/*
 * Carries out one API call described by a Row, with failure wording shaped by the client's Style.
 * execute checks the fields, builds the path, query, headers and body, sends them through the
 * session and then judges the status; a failing step ends the call. CheckError and BuildPath serve
 * the steps before sending, while NotFound, LinkID and LinkNumber work on the Step that execute
 * hands to a row's refused and after hooks. For build and exchange failures a row's own text comes
 * before the style's, and the style's before the default.
 */
#include "apiclient/pkg/operation/operation.h"

#include <charconv>

#include "apiclient/pkg/tavrixerr/tavrixerr.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace operation {

namespace detail {

std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) {
    if (!out.empty()) out += ",";
    out += s;
  }
  return out;
}

}  // namespace detail

namespace {

// A fixed error contributes just its text here, so formats that use this do not put that error in
// the chain. Without one, words win over the name.
std::string opText(const Row& row) {
  if (!row.err) return row.words ? row.words : row.name;
  return (*row.err)->Text().c_str();
}

// A failure in the row's own text: the cause's text in its one place, not wrapped.
base::error ownFailure(const char* text, const base::error& cause) {
  return base::New(base::Sprintf(base::RuntimeFormat(text), cause->Text()));
}

// A path, URL or request that could not be made.
base::error buildError(const Style& style, const Row& row, std::string_view what,
                       const base::error& cause) {
  // The step's text doubles as its key, so callers must pass exactly this string for the path
  // texts to apply. pathWords changes only the default wording at the end; buildFailed and the
  // style's format ignore it.
  const bool path = what == "failed to parse url";
  if (path && row.pathFailed) return ownFailure(row.pathFailed, cause);
  if (path && row.pathWords) what = row.pathWords;
  if (row.buildFailed) return ownFailure(row.buildFailed, cause);
  if (style.buildFailure)
    return base::Errorf(base::RuntimeFormat(style.buildFailure),
                        row.buildName ? row.buildName : row.name, cause);
  const char* after = row.breakFailures ? ":\n" : ": ";
  if (!row.err) {
    return base::Errorf(base::RuntimeFormat(std::string("%s: %s") + after + "%s"), opText(row),
                        what, cause);
  }
  return base::Errorf(base::RuntimeFormat(std::string("%w: ") + std::string(what) + after + "%s"),
                      *row.err, cause);
}

}  // namespace

base::error CheckPathSegment(std::string_view segment) {
  // Any of these would name another endpoint than the template's.
  if (segment.empty() || segment == "." || segment == "..") {
    return base::Errorf("invalid path segment %q", segment);
  }
  return nullptr;
}

base::Result<std::string> BuildPath(std::string_view tmpl, std::span<const std::string> segments,
                                    std::string (*escape)(std::string_view)) {
  std::string out;
  out.reserve(tmpl.size() + 32);
  auto seg = segments.begin();
  for (size_t i = 0; i < tmpl.size(); ++i) {
    // Only %s is a place; another percent sign is copied as it stands. With 3 and x/y,
    // /configs/%s/docs/%s becomes /configs/3/docs/x%2Fy.
    if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == 's') {
      if (seg == segments.end()) {
        return {{}, base::New("path template has more places than values")};
      }
      if (auto err = CheckPathSegment(*seg)) return {{}, err};
      out += escape ? escape(*seg) : tavrix::PathEscape(*seg);
      ++seg;
      ++i;
      continue;
    }
    out.push_back(tmpl[i]);
  }
  // Values left over are accepted: execute fills a row's unsetPath from the same list, and that
  // path may have fewer places.
  return {std::move(out), nullptr};
}

base::error CheckError(const Style& style, const Row& row, const base::error& fieldErrors) {
  if (!fieldErrors) return nullptr;
  if (style.plainChecks) {
    return base::Errorf("%w: %s", *style.structValidation, fieldErrors->Text());
  }
  base::error formatted = fieldErrors;
  // A client or an operation may keep a set's one-line form rather than tavrixerr's lines.
  const bool oneLine = row.oneLineCheck || style.oneLineChecks;
  // Only a set of field errors is reformatted; another kind of error keeps its own text. If
  // formatting leaves nothing, the check counts as passed.
  if (auto set = base::validation::AsErrors(fieldErrors); set && !oneLine) {
    formatted = tavrixerr::ParseValidationErrors(base::validation::Errors(*set));
    if (!formatted) return nullptr;
  }
  // Here both the operation's error and the validation error can be matched; in the form below the
  // operation is only text.
  if (style.wrapOperationError && row.err) {
    return base::Errorf(base::RuntimeFormat(row.breakLine ? "%w: %w:\n%s" : "%w: %w: %s"), *row.err,
                        *style.structValidation, formatted);
  }
  return base::Errorf(base::RuntimeFormat(row.breakLine ? "%s: %w:\n%s" : "%s: %w: %s"),
                      opText(row), *style.structValidation, formatted);
}

base::error NotFound(const Step& step, std::string_view detail) {
  return base::Errorf("%s: %w: %s", opText(step.row), *step.style.notFound, detail);
}

// Takes what follows the last slash of the link's path: /jobs/42 gives 42, while /jobs/ leaves
// nothing and is refused. The style must have invalidLink set.
base::Result<std::string> LinkID(const Step& step, std::string_view link) {
  const base::error& invalid = *step.style.invalidLink;
  auto [u, err] = tavrix::ParseURL(link);
  if (err) return {{}, base::Errorf("%s: %w: %s", opText(step.row), invalid, err)};
  std::string_view path = u.Path;
  size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto [id, uerr] = tavrix::PathUnescape(last);
  if (uerr) return {{}, base::Errorf("%s: %w: %s", opText(step.row), invalid, uerr)};
  if (id.empty()) return {{}, base::Errorf("%s: %w: %q", opText(step.row), invalid, link)};
  return {std::move(id), nullptr};
}

base::Result<int64_t> LinkNumber(const Step& step, std::string_view link) {
  auto [id, err] = LinkID(step, link);
  if (err) return {0, err};
  int64_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  // from_chars stops at the first character that does not fit, so 42x is caught by the end check
  // and a number too large for int64_t by ec.
  if (ec != std::errc() || end != id.data() + id.size()) {
    return {0, base::Errorf("%s: %w: %q", opText(step.row), *step.style.invalidLink, link)};
  }
  return {n, nullptr};
}

base::error Executor::execute(const base::Context& ctx, const Row& row, const void* req,
                              const base::error& fieldErrors, void* out, decodeTarget t) const {
  const Style& style = *style_;
  // A null debugEntry logs the row's name, and an empty one logs nothing.
  if (!row.debugEntry) {
    sess_->Log(ctx).Debug(row.name);
  } else if (*row.debugEntry) {
    sess_->Log(ctx).Debug(row.debugEntry);
  }
  if (!row.skipCheck) {
    if (auto err = CheckError(style, row, fieldErrors)) return err;
  }

  // Sized from the row, so count cannot run past it; the first entry without a text function ends
  // the list.
  std::array<std::string, std::tuple_size_v<decltype(row.segments)>> segments;
  size_t count = 0;
  for (const Field& f : row.segments) {
    if (!f.text) break;
    f.text(req, segments[count++]);
  }
  const bool other = row.unsetPath.unset && row.unsetPath.unset(req);
  auto [url, perr] =
      BuildPath(other ? row.unsetPath.path : row.path,
                std::span<const std::string>(segments.data(), count), style.escapeSegment);
  if (perr) return buildError(style, row, "failed to parse url", perr);

  tavrix::Values query;
  std::string value;
  for (const Field& f : row.query) {
    if (!f.text) break;
    // The buffer is shared by all parameters. A false return leaves the parameter out, whereas
    // true with an empty value still adds the key.
    value.clear();
    if (f.text(req, value)) query.Add(f.key, value);
  }
  // A template may carry a fixed query of its own.
  if (!query.Empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + query.Encode();
  // Parsed only for its error, so a malformed URL is reported as a path failure before NewRequest
  // sees it.
  if (auto [u, err] = tavrix::ParseURL(url); err) {
    return buildError(style, row, "failed to parse url", err);
  }
  auto [request, rerr] = tavrix::NewRequest(ctx, row.method, url);
  if (rerr) return buildError(style, row, "failed to create request", rerr);
  for (const auto& [name, values] : common_.All()) {
    for (const auto& v : values) request.Header.Add(name, v);
  }
  if (row.headers) {
    tavrix::Header own;
    row.headers(req, own);
    for (const auto& [name, values] : own.All()) {
      // Deleting first makes the row's values replace the common ones, while several values under
      // one name are all kept.
      request.Header.Del(name);
      for (const auto& v : values) request.Header.Add(name, v);
    }
  }
  if (row.contentType) request.Header.Set("Content-Type", row.contentType);

  Body body;
  if (row.body) row.body(req, body);
  session::Out decodeInto = t.hook ? session::Out(&*t.hook) : t.out;
  // A lenient row gives the session no target, so an unreadable answer cannot turn an accepted
  // change into an exchange error; it is decoded further down.
  const session::Out sessionDecodes = row.lenientAnswer ? session::Out() : decodeInto;
  session::ExecResult sent;
  if (body.RawBytes()) {
    request.Body = std::move(*body.RawBytes());
    sent = sess_->Exec(request, sessionDecodes, std::span<const session::In>());
  } else if (body.In()) {
    sent = sess_->Exec(request, sessionDecodes, std::span<const session::In>(&*body.In(), 1));
  } else {
    sent = sess_->Exec(request, sessionDecodes, std::span<const session::In>());
  }
  auto& [resp, xerr] = sent;
  // This covers an answer the session could not decode as well as a failed exchange, so either is
  // reported before the status is judged.
  if (xerr) {
    if (row.exchangeFailed) return ownFailure(row.exchangeFailed, xerr);
    if (style.execFailure)
      return base::Errorf(base::RuntimeFormat(style.execFailure), opText(row), xerr);
    if (!row.err) {
      return base::Errorf(base::RuntimeFormat(row.breakFailures ? "%s: request failed:\n%s"
                                                                : "%s: request failed: %s"),
                          opText(row), xerr);
    }
    return base::Errorf(base::RuntimeFormat(row.breakFailures ? "%w: request failed:\n%s"
                                                              : "%w: request failed: %s"),
                        *row.err, xerr);
  }

  bool accepted = false;
  for (int status : row.statuses) {
    if (status != 0 && status == resp->StatusCode) accepted = true;
  }
  // With acceptBelow at 400, a 302 passes and a 400 does not, whatever statuses lists besides.
  if (row.acceptBelow != 0 && resp->StatusCode < row.acceptBelow) accepted = true;
  if (!accepted && row.refused) return row.refused(Step{row, style, *resp}, sess_->Log(ctx));
  if (!accepted) {
    base::error problem =
        style.problemLogged ? style.problemLogged(sess_->Log(ctx), *resp) : style.problem(*resp);
    if (style.bareRefusal) return problem;
    if (style.wrapOperationError && row.err) return base::Errorf("%w: %w", *row.err, problem);
    return base::Errorf("%s: %w", opText(row), problem);
  }
  // The status has been accepted by now, so a failed decode is only logged and the call goes on as
  // a success.
  if (row.lenientAnswer && decodeInto) {
    if (auto derr = decodeInto.Decode(resp->Body)) {
      sess_->Log(ctx).WithError(derr).Warn(base::Sprintf(
          "%s: the change was accepted, but its answer could not be decoded", row.name));
    }
  }
  // Reached only for accepted answers; the hook's error becomes the result of the call.
  if (row.after) return row.after(Step{row, style, *resp}, req, out);
  return nullptr;
}

}  // namespace operation
