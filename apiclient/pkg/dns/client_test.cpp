#include <gtest/gtest.h>
#include "apiclient/pkg/dns/dns.h"
TEST(Dns, Builds) {}
