// The inline credential block of the provider settings (`config`, and the products' legacy
// blocks), whose fields default to the environment.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/schema/schema.h"

namespace config {

// What max_body is when neither the block nor the environment gives one.
inline constexpr int DefaultMaxBody = 131072;

// The block's schema: `host`, `access_token`, `client_token`, `client_secret`, `max_body`
// (integer) and `account_key`, all optional. Each defaults to "KORVEL_<BLOCK>_HOST" (...,
// "_ACCESS_TOKEN", "_CLIENT_TOKEN", "_CLIENT_SECRET", "_MAX_SIZE", "_ACCOUNT_KEY"), then to the
// same name without the block. With neither set, the four required credentials fail ("host not
// set", ...), max_body is 131072 and account_key is empty.
std::shared_ptr<sdk::schema::Resource> Options(std::string_view block);

}  // namespace config
