/*
 * Pins down what ParseJson accepts, how it reports what it refuses, and that text from WriteJson
 * parses back to an equal value. A parse result holds either a value or an error text, so the
 * tests check the value first and print the error when it is absent. The accessors hand back
 * pointers into the parsed value, which therefore has to outlive them. Refusals are driven by
 * tables pairing an input with the position or message expected.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <string>

namespace vermio {
namespace {

TEST(JsonTest, ReadsEveryKindAndKeepsMemberOrder) {
  const JsonParseResult r = ParseJson(
      " {\"b\": true, \"a\": [1, -2, 0, 3.5, -1e2, null, false],\n"
      "  \"s\": \"x\\u00e9\\ud83d\\ude00\\n\\\"\\\\\\/\", \"o\": {}, \"e\": []} ");
  ASSERT_TRUE(r.value) << r.error;
  // A reference into r, as is the array below; r is a named local so that both stay valid to the
  // end of the test.
  const JsonObject& o = *r.value->AsObject();
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(o[0].first, "b");
  EXPECT_EQ(o[1].first, "a");
  EXPECT_EQ(*r.value->Find("b")->AsBoolean(), true);
  const JsonArray& a = *r.value->Find("a")->AsArray();
  EXPECT_EQ(*a[0].AsInteger(), 1);
  EXPECT_EQ(*a[1].AsInteger(), -2);
  EXPECT_EQ(*a[2].AsInteger(), 0);
  EXPECT_DOUBLE_EQ(*a[3].AsReal(), 3.5);
  // A whole number written with an exponent is asked for as a real: -1 times 10 squared is -100.
  EXPECT_DOUBLE_EQ(*a[4].AsReal(), -100.0);
  EXPECT_TRUE(a[5].IsNull());
  EXPECT_EQ(*a[6].AsBoolean(), false);
  // U+00E9 and U+1F600 (a surrogate pair) as UTF-8.
  EXPECT_EQ(*r.value->Find("s")->AsString(), "x\xC3\xA9\xF0\x9F\x98\x80\n\"\\/");
  EXPECT_EQ(r.value->Find("missing"), nullptr);
}

TEST(JsonTest, LargeIntegersBecomeReals) {
  // The first number is 2^63 - 1, the largest a signed 64-bit integer holds; the second is one
  // more and no longer fits.
  const JsonParseResult r = ParseJson("[9223372036854775807, 9223372036854775808]");
  ASSERT_TRUE(r.value) << r.error;
  EXPECT_EQ(*(*r.value->AsArray())[0].AsInteger(), INT64_MAX);
  EXPECT_NE((*r.value->AsArray())[1].AsReal(), nullptr);
}

TEST(JsonTest, RefusesWhatTheGrammarDoesNotAllow) {
  struct Case {
    std::string text;
    std::string where;  // the position the message names
  };
  // Columns count from 1 and name the spot where reading had to stop. In {"a": 1,} the comma is
  // column 8, so the brace that should have been a member is column 9. A bad escape letter is
  // reported at its backslash, but a lone surrogate only after its four digits, at column 8.
  const Case cases[] = {
      {"", "line 1, column 1"},
      {"{\"a\": 1,}", "line 1, column 9"},
      {"[1, 2,]", "line 1, column 7"},
      {"{\"a\": 1, \"a\": 2}", "line 1, column 10"},
      {"{a: 1}", "line 1, column 2"},
      {"['x']", "line 1, column 2"},
      {"01", "line 1, column 2"},
      {"-", "line 1, column 2"},
      {"1.", "line 1, column 3"},
      {"1e+", "line 1, column 4"},
      {"+1", "line 1, column 1"},
      {"tru", "line 1, column 1"},
      {"NaN", "line 1, column 1"},
      {"\"tab\there\"", "line 1, column 5"},
      {"\"\\x\"", "line 1, column 2"},
      {"\"\\ud800\"", "line 1, column 8"},
      {"\"\\udc00\"", "line 1, column 8"},
      {"\"\\u12g4\"", "line 1, column 4"},
      {"\"open", "line 1, column 6"},
      {"\"\xC0\xAF\"", "line 1, column 2"},      // overlong '/'
      {"\"\xED\xA0\x80\"", "line 1, column 2"},  // a surrogate in UTF-8
      {"\"\xF4\x90\x80\x80\"", "line 1, column 2"},
      {"\"\x80\"", "line 1, column 2"},
      {"{} {}", "line 1, column 4"},
      {"// note\n{}", "line 1, column 1"},
      {"[\n  1\n  2]", "line 3, column 3"},
  };
  for (const Case& c : cases) {
    const JsonParseResult r = ParseJson(c.text);
    EXPECT_FALSE(r.value) << c.text;
    // Searching backwards from index 0 can match only there, so the message must begin with the
    // position.
    EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << c.text << ": " << r.error;
  }
}

// A repeated member name is found in small objects and in large ones, where
// the reader looks names up in a table rather than comparing each with every
// earlier one; names are compared as read, escapes undone.
TEST(JsonTest, FindsARepeatedMemberInObjectsOfAnySize) {
  // Member i is named m followed by i, except that the one at repeatAt takes the number repeatOf.
  // Passing -1 matches no index and leaves all names distinct.
  const auto object = [](int members, int repeatOf, int repeatAt) {
    std::string text = "{";
    for (int i = 0; i < members; ++i) {
      const int name = i == repeatAt ? repeatOf : i;
      text += (i == 0 ? "\"m" : ",\"m") + std::to_string(name) + "\":0";
    }
    return text + "}";
  };
  struct Case {
    std::string text;
    std::string error;  // empty: read
  };
  // In object(5, 0, 4) each member takes six characters and a comma, so the fifth starts at column
  // 2 + 4 * 7 = 30.
  const Case cases[] = {
      {object(5, 0, 4), "line 1, column 30: the member \"m0\" appears twice"},
      {object(5, -1, -1), ""},
      {object(3000, 2, 2999), "the member \"m2\" appears twice"},
      {object(3000, 2998, 2999), "the member \"m2998\" appears twice"},
      {object(3000, 7, 8), "the member \"m7\" appears twice"},
      {object(3000, -1, -1), ""},
      {"{\"a\":1,\"\\u0061\":2}", "line 1, column 8: the member \"a\" appears twice"},
      // A name that would drive a terminal is shown escaped.
      {"{\"\\u001b[2J\":1,\"\\u001b[2J\":2}", "the member \"\\u001B[2J\" appears twice"},
  };
  for (const Case& c : cases) {
    const JsonParseResult r = ParseJson(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(r.value) << r.error;
    } else {
      // Only the first 40 characters are printed, since the large objects have 3000 members.
      EXPECT_FALSE(r.value) << c.text.substr(0, 40);
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
  }
}

TEST(JsonTest, RefusesNestingDeeperThanSixtyFourLevels) {
  EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']')).value);
  // The brackets are never closed, so the error must come from the depth limit and not from
  // reaching the end of the text.
  const JsonParseResult deep = ParseJson(std::string(100000, '['));
  EXPECT_FALSE(deep.value);
  EXPECT_NE(deep.error.find("nested too deeply"), std::string::npos);
}

TEST(JsonTest, WritesIndentedTextThatReadsBackTheSame) {
  const JsonValue value(
      JsonObject{{"format", JsonValue(1)},
                 {"name", JsonValue("Quote \" back\\slash\ttab \x01 caf\xC3\xA9")},
                 {"list", JsonValue(JsonArray{JsonValue(true), JsonValue(nullptr), JsonValue(-7)})},
                 {"empty", JsonValue(JsonObject{})},
                 {"none", JsonValue(JsonArray{})}});
  // The expected text fixes the layout too: two spaces per level, empty containers on one line and
  // a final newline. The control byte is escaped, while the UTF-8 letter passes through as it is.
  const std::string text = WriteJson(value);
  EXPECT_EQ(text,
            "{\n"
            "  \"format\": 1,\n"
            "  \"name\": \"Quote \\\" back\\\\slash\\ttab \\u0001 caf\xC3\xA9\",\n"
            "  \"list\": [\n"
            "    true,\n"
            "    null,\n"
            "    -7\n"
            "  ],\n"
            "  \"empty\": {},\n"
            "  \"none\": []\n"
            "}\n");
  const JsonParseResult back = ParseJson(text);
  ASSERT_TRUE(back.value) << back.error;
  EXPECT_EQ(*back.value, value);
}

}  // namespace
}  // namespace vermio
