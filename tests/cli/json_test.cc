/*
 * Checks that strings come out as quoted, pure ASCII JSON and that arrays join them with a comma
 * and a blank.
 */
#include "cli/json.h"

#include <gtest/gtest.h>

namespace tavimor::cli {
namespace {

TEST(JsonTest, StringsAreEscapedToPlainAscii) {
  const struct {
    // A std::string, so that the NUL case can give its length of 5; built from the bare literal it
    // would stop after nul.
    std::string text;
    const char* json;
  } cases[] = {
      {"", "\"\""},
      {"walk", "\"walk\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"line\r\nnext", "\"line\\r\\nnext\""},
      {"\t\b\f", "\"\\t\\b\\f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x1f\x7f", "\"\\u001f\\u007f\""},
      // Bytes above 127 are Latin-1 characters.
      {"caf\xe9", "\"caf\\u00e9\""},
      {"\xff\x80", "\"\\u00ff\\u0080\""},
      {"/", "\"/\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
  EXPECT_EQ(JsonStringArray({}), "[]");
  EXPECT_EQ(JsonStringArray({"a", "b\"c"}), "[\"a\", \"b\\\"c\"]");
}

}  // namespace
}  // namespace tavimor::cli
