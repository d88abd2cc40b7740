#pragma once
// The settings reader of our server programs: a file of "key = value" lines ('#' starts a
// comment), then command-line flags of the same names ("--base-path" for base_path). Each
// program says what its keys mean. Used by corvantis-server and corvantis-gateway.
#include <functional>
#include <string>

namespace serving {

// Takes one setting; false, with the reason, when the key is unknown or the value bad.
using ApplySetting = std::function<bool(const std::string& key, const std::string& value, std::string& error)>;

std::string TrimSetting(const std::string& text);
// Decimal digits only, between low and high.
bool ParseSettingNumber(const std::string& text, long low, long high, long& value);

// False with the line number and the reason.
bool ApplySettingsText(const std::string& text, const ApplySetting& apply, std::string& error);
// "--config FILE" is read first wherever it stands; the other flags override it.
bool ApplySettingsArguments(int argc, const char* const* argv, const ApplySetting& apply, std::string& error);

}  // namespace serving
