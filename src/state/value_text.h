#pragma once
// Text forms of saved values. They do not depend on the locale, so a save written on one
// device reads back the same on any other.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cd::valuetext {

/// Decimal digits, "-" first when negative.
std::string formatInt(std::int32_t value);
/// An optionally signed decimal integer with white space around it; nothing outside 32 bits.
std::optional<std::int32_t> parseInt(std::string_view text);

/// The shortest decimal text that reads back as the same float ("0.5", "-12.5", "1e-07").
std::string formatFloat(float value);
/// An optionally signed decimal number with point and exponent, white space around it; a value
/// beyond the float range fails. "inf" and "nan" read back as what formatFloat writes for them.
std::optional<float> parseFloat(std::string_view text);

/// "True" or "False".
std::string formatBool(bool value);
/// "True" or "False" in any letter case, with white space around it.
std::optional<bool> parseBool(std::string_view text);

}  // namespace cd::valuetext
