// A provider binary for the frame's end-to-end tests: the real frame and serving, with one
// test sub-provider ("frametest") whose data source sends signed requests through the
// configuration's session. Its sessions speak plain HTTP to the tests' loopback fake API.
#include <chrono>
#include <memory>
#include <string>

#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/tavrix/http.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/serve/serve.h"
#include "pkg/korvel/subprovider.h"
#include "pkg/providers/registry/registry.h"

namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

class frametest final : public korvel::Subprovider {
 public:
  // Maps the legacy setting onto the frame's section, as product sub-providers do.
  sdk::diag::Diagnostics Configure(const korvel::Logger&, sdk::schema::ResourceData* d) override {
    if (tf::GetBoolValue("frametest_refuse", d).value) {
      return sdk::diag::Diagnostics{sdk::diag::NewError("frametest refused the configuration")};
    }
    auto [section, err] = tf::GetStringValue("frametest_section", d);
    if (!err) {
      if (auto set_err = d->Set(std::string(korvel::SettingConfigSection), Any(section))) {
        return sdk::diag::FromErr(set_err);
      }
    }
    return {};
  }

  korvel::ResourceMap DataSources() override { return {{"korvel_frametest_ping", ping()}}; }
  std::string Name() const override { return "frametest"; }
  korvel::ResourceMap Resources() override { return {}; }
  korvel::SchemaMap Schema() override {
    return {
        {"frametest_section",
         sdk::schema::Schema{.Type = sdk::schema::TypeString,
                             .Optional = true,
                             .Deprecated = korvel::DeprecatedSettingNotice("frametest_section")}},
        {"frametest_refuse", sdk::schema::Schema{.Type = sdk::schema::TypeBool, .Optional = true}},
    };
  }
  std::string Version() const override { return "0.0.1"; }

 private:
  std::shared_ptr<sdk::schema::Resource> ping();
};

std::shared_ptr<frametest> instance = std::make_shared<frametest>();
const registry::Registrar registrar(instance);

std::shared_ptr<sdk::schema::Resource> frametest::ping() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["path"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->Schema["repeat"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  r->Schema["status"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Computed = true};
  r->Schema["body"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->Schema["cache"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->Schema["elapsed_ms"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Computed = true};
  r->ReadContext = [](const base::Context& ctx, sdk::schema::ResourceData* d,
                      const std::any& m) -> sdk::diag::Diagnostics {
    // Before a successful configure there is no meta: an error, never an exit.
    auto [meta, meta_err] = korvel::FindMeta(m);
    if (meta_err) return sdk::diag::FromErr(meta_err);
    auto log = meta->Log("FrameTest", "dataPingRead");
    auto [path, err] = tf::GetStringValue("path", d);
    if (err) return sdk::diag::FromErr(err);
    auto [repeat, repeat_err] = tf::GetIntValue("repeat", d);
    if (repeat_err) repeat = 1;

    auto start = std::chrono::steady_clock::now();
    std::shared_ptr<session::Response> resp;
    for (int64_t i = 0; i < repeat; ++i) {
      auto [req, req_err] = tavrix::NewRequest(ctx, "GET", path);
      if (req_err) return sdk::diag::FromErr(req_err);
      auto [r, exec_err] = meta->Session()->Exec(req);
      if (exec_err) return sdk::diag::FromErr(exec_err);
      resp = r;
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    log.Debugf("pinged %s %d times", path, repeat);

    // The cache round trip of the body, or the reason there is none.
    std::string cached;
    std::string body = resp ? resp->Body : "";
    if (auto cerr = meta->CacheSet(*instance, "ping", body)) {
      cached = cerr->Text();
    } else if (auto gerr = meta->CacheGet(*instance, "ping", cached)) {
      cached = gerr->Text();
    }

    if (auto e = tf::SetAttrs(d, {{"status", Any(resp ? resp->StatusCode : 0)},
                                  {"body", Any(body)},
                                  {"cache", Any(cached)},
                                  {"elapsed_ms", Any(elapsed.count())}})) {
      return sdk::diag::FromErr(base::Errorf("%w: %s", tf::ErrValueSetFailed, e->Text()));
    }
    d->SetId(path);
    return {};
  };
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  korvel::SetSessionOptionsForTesting({session::WithTestScheme("http")});
  return korvel::Serve(argc, argv, registry::AllProviders());
}
