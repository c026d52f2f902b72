/*
 * Checks how a logger travels in a context, using capturing loggers so that the messages can be
 * counted.
 */
#include "base/log/context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace base::log {
namespace {

// The logger is set two contexts above the one that is asked, and the last check runs after the
// cancel: a cancelled context still yields its logger.
TEST(ContextLogger, ReachesHelpersThroughDerivedContexts) {
  auto capture = NewCapture();
  Context ctx = ContextWithLogger(Background(), capture.logger.WithField("op", "read"));
  auto [child, cancel] = WithCancel(WithValue(ctx, "other", 1));
  LoggerFromContext(child).Info("from a helper");
  cancel();
  ASSERT_EQ(capture.capture->Messages().size(), 1u);
  EXPECT_EQ(capture.capture->Messages().front(), "from a helper");
  EXPECT_EQ(LoggerFromContext(child).FieldList().size(), 1u) << "the operation's fields stay";
}

TEST(ContextLogger, InnerLoggerWinsAndAbsentIsTheHost) {
  auto outer = NewCapture();
  auto inner = NewCapture();
  Context ctx = ContextWithLogger(ContextWithLogger(Background(), outer.logger), inner.logger);
  LoggerFromContext(ctx).Info("inner");
  EXPECT_TRUE(outer.capture->Messages().empty());
  EXPECT_EQ(inner.capture->Messages().size(), 1u);

  // Without one the host logger answers, so a helper never logs into nothing by accident.
  EXPECT_TRUE(LoggerFromContext(Background()).FieldList().empty());
  // Loggers have no comparison, so the fallback is recognized by its empty field list and its
  // matching threshold.
  EXPECT_EQ(LoggerFromContext(Background()).Enabled(Level::Fatal), Host().Enabled(Level::Fatal));
}

}  // namespace
}  // namespace base::log
