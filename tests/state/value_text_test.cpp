/*
 * Checks the conversion between values and the text they are saved as, for integers, floats and
 * booleans. Parsers skip white space at both ends and return an empty optional for text that is
 * malformed or out of range, which keeps a failure distinct from a real 0 or false. Formatters
 * write plain text that the matching parser must read back to the same value.
 */
#include "state/value_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace cd::valuetext {
namespace {

TEST(ValueTextTest, IntegersParseWithSignAndWhiteSpaceWithinThirtyTwoBits) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> value;
  };
  // At most one sign is allowed and the digits must follow it directly, so "+-5" and "4 2" fail
  // while "007" reads as 7. The two limits parse, and one step beyond either gives no value.
  const std::vector<Case> cases = {
      {"42", 42},
      {" 42 ", 42},
      {"\t-7\n", -7},
      {"+5", 5},
      {"\v\f\r 0 \r\n", 0},
      {"007", 7},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" \t ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"4 2", std::nullopt},
      {"42a", std::nullopt},
      {"0x10", std::nullopt},
      {"1.0", std::nullopt},
      {"True", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseInt(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(ValueTextTest, IntegersWriteAsPlainDecimal) {
  EXPECT_EQ(formatInt(0), "0");
  EXPECT_EQ(formatInt(-125), "-125");
  EXPECT_EQ(formatInt(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// The text is the short form that still identifies the float: 0.1f is written as "0.1", not as the
// longer decimal expansion of its stored value, and 999.0f carries no decimal point.
TEST(ValueTextTest, FloatsWriteAsShortDecimalText) {
  EXPECT_EQ(formatFloat(0.5f), "0.5");
  EXPECT_EQ(formatFloat(-12.5f), "-12.5");
  EXPECT_EQ(formatFloat(0.25f), "0.25");
  EXPECT_EQ(formatFloat(999.0f), "999");
  EXPECT_EQ(formatFloat(0.1f), "0.1");
}

TEST(ValueTextTest, EveryFloatReadsBackBitForBit) {
  // The list covers values that are easily lost in text: a signed zero, a third with no finite
  // decimal form, the smallest denormal, both ends of the range and the infinities.
  const std::vector<float> values = {0.1f,
                                     1e-7f,
                                     -0.0f,
                                     0.0f,
                                     3.4e38f,
                                     999.0f,
                                     1.0f / 3.0f,
                                     123456.789f,
                                     16777216.0f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  for (float value : values) {
    const std::string text = formatFloat(value);
    const std::optional<float> back = parseFloat(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value)) << text;
  }
  // NaN is tested apart because it has many bit patterns and its text need not preserve which one
  // it was; only being NaN has to survive.
  const std::optional<float> nan = parseFloat(formatFloat(std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(ValueTextTest, FloatsParseDecimalTextWithinTheFloatRange) {
  struct Case {
    std::string text;
    std::optional<float> value;
  };
  // A digit may be missing on one side of the point, but an exponent needs digits. 1e39 lies above
  // the largest float, about 3.4e38, and gives no value instead of infinity.
  const std::vector<Case> cases = {
      {" 0.5 ", 0.5f},       {"+0.5", 0.5f},         {"-12.5", -12.5f},      {"\t\n3\r", 3.0f},
      {"1e3", 1000.0f},      {"1E-2", 0.01f},        {"+2.5e+1", 25.0f},     {".5", 0.5f},
      {"5.", 5.0f},          {"12", 12.0f},          {"1e39", std::nullopt}, {"-1e39", std::nullopt},
      {"+-1", std::nullopt}, {"++1", std::nullopt},  {"1,5", std::nullopt},  {"0x10", std::nullopt},
      {"1e", std::nullopt},  {"1 e3", std::nullopt}, {"", std::nullopt},     {"+", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseFloat(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(ValueTextTest, BooleansInAnyCaseWithWhiteSpace) {
  EXPECT_EQ(formatBool(true), "True");
  EXPECT_EQ(formatBool(false), "False");
  struct Case {
    std::string text;
    std::optional<bool> value;
  };
  // Only the two whole words count, in any case. "1" and "0" are refused, so the text of a saved
  // integer is not taken for a boolean.
  const std::vector<Case> cases = {
      {"True", true},          {"true", true},          {"TRUE", true},      {"tRuE", true},
      {" False\t", false},     {"\nfalse\r\n", false},  {"", std::nullopt},  {"1", std::nullopt},
      {"0", std::nullopt},     {"yes", std::nullopt},   {"T", std::nullopt}, {"truee", std::nullopt},
      {"tru e", std::nullopt}, {"+true", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseBool(c.text), c.value) << "\"" << c.text << "\"";
}

}  // namespace
}  // namespace cd::valuetext
