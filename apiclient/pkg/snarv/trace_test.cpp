// With tracing on, the reCAPTCHA secret key of a challenge action reaches the platform intact
// but no log line, in a request body or an answer.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/snarv/snarv.h"
#include "base/log/log.h"

namespace snarv {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

TEST(Trace, TheReCaptchaSecretKeyIsInNoLogLine) {
  const std::string secret = "6LdSecret-KeyOfTheThirdParty_0123456789";
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  const std::string path =
      "/appsec/v1/configs/1/versions/2/response-actions/challenge-actions/{id}";
  api->Reply("PUT", path + "/google-recaptcha-secret-key", "", 204);
  // The platform echoes the key back, nested in a document, in whatever letter case.
  api->Handle("GET", path, [&](const Call&, FakeResponse& out) {
    out.JSON(R"({"actionId":"a1","googleReCaptchaSecretKey":")" + secret +
             R"(","nested":[{"GOOGLERECAPTCHASECRETKEY":")" + secret +
             R"("}],"n":9007199254740993})");
  });
  auto logs = base::log::NewCapture();
  auto sess = session::testing::NewSession(
      api->server(), {session::WithLog(logs.logger), session::WithHTTPTracing(true)});
  auto client = snarv::Client(sess);

  ASSERT_EQ(
      client->UpdateGoogleReCaptchaSecretKey(
          base::Background(), {.ConfigID = 1, .Version = 2, .ActionID = "a1", .SecretKey = secret}),
      nullptr);
  auto [doc, err] = client->GetChallengeAction(base::Background(),
                                               {.ConfigID = 1, .Version = 2, .ActionID = "a1"});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->at("googleReCaptchaSecretKey").AsString(), secret) << "the caller still gets it";

  auto sent = api->Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Body, R"({"googleReCaptchaSecretKey":")" + secret + R"("})");

  auto entries = logs.capture->Entries();
  int dumps = 0;
  for (const auto& e : entries) {
    std::string all = e.message;
    for (const auto& f : e.fields) all += " " + f.key + "=" + f.value.Text();
    EXPECT_EQ(all.find(secret), std::string::npos) << all;
    EXPECT_EQ(all.find(secret.substr(4)), std::string::npos) << all;
    if (e.message.find("HTTP/1.1") != std::string::npos) ++dumps;
  }
  EXPECT_EQ(dumps, 4) << "two requests and two answers";
  // What the dumps do show of the answer is as the platform sent it.
  bool answerShown = false;
  for (const auto& e : entries) {
    if (e.message.find(R"("actionId":"a1","googleReCaptchaSecretKey":"6LdS****")") !=
            std::string::npos &&
        e.message.find("9007199254740993") != std::string::npos) {
      answerShown = true;
    }
  }
  EXPECT_TRUE(answerShown);
}

}  // namespace
}  // namespace snarv
