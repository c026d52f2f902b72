// Conversion of names between snake_case and lowerCamelCase, with the rules of the common Go
// helper (iancoleman/strcase) that the rule-format name corrections are written against.
//
//   ToLowerCamel                        ToSnake
//   "origin_sni"     -> "originSni"     "cpCode"        -> "cp_code"
//   "cp_code"        -> "cpCode"        "originSni"     -> "origin_sni"
//   "r5u_token"      -> "r5UToken"      "logEdgeIP"     -> "log_edge_ip"
//   "http2_enabled"  -> "http2Enabled"  "HTTPServer"    -> "http_server"
//   "log_edge_ip"    -> "logEdgeIp"     "http2Enabled"  -> "http_2_enabled"
//   "logEdgeIP"      -> "logEdgeIp"     "r5uToken"      -> "r_5_u_token"
//   "_a__b_"         -> "aB"            "CurrentVersionID" -> "current_version_id"
//
// ToLowerCamel: surrounding blanks are trimmed; '_', '-', ' ' and '.' end a word and are
// dropped; the next letter is upper-cased. A digit also ends a word: the letter after it is
// upper-cased ("r5u" -> "r5U"; the name corrections fix the names where the platform differs).
// An upper-case letter that follows another is lower-cased ("IP" -> "Ip"); the first letter of
// the result is lower case; other characters are dropped.
// ToSnake: surrounding blanks are trimmed; a word ends where the kind of character changes
// between lower case, upper case and digit, except inside an upper-case run followed by lower
// case, where the last capital starts the next word ("HTTPServer" -> "http_server");
// '-', ' ', '.' become '_'; the result is lower case.
#pragma once

#include <string>
#include <string_view>

namespace base::strcase {

std::string ToLowerCamel(std::string_view snake);
std::string ToSnake(std::string_view camel);

// Letter case of whole texts as Go's strings.ToLower and strings.ToUpper give it: each rune
// mapped by the Unicode simple case mapping; invalid bytes become U+FFFD.
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
// Go's strings.EqualFold: equal under Unicode simple case folding.
bool EqualFold(std::string_view a, std::string_view b);
// Equal with the ASCII letters' case ignored, every other byte as it is (DNS names and
// mnemonics).
bool EqualFoldASCII(std::string_view a, std::string_view b);

}  // namespace base::strcase
