#pragma once
// Registry scripts: the program's COM registration written as a tree of keys, in the
// notation of the common registrar scripts:
//
//   HKCR
//   {
//     NoRemove CLSID                        kept on unregistration
//     {
//       ForceRemove '%CLSID%' = s 'text'    replaced whole on registration, removed whole
//       {
//         LocalServer32 = s '%MODULE%'      key with its default value
//         val AppID = s '%APPID%'           named value
//       }
//     }
//   }
//
// %NAME% is replaced from the caller's table after the script is split into words, so a
// replacement text never changes the script's structure; %% stands for one %.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RegistryScriptKey {
  enum class Removal { kIfEmpty, kNever, kWhole };

  std::string name;
  // kIfEmpty: on unregistration the key goes once nothing is left below it.
  Removal removal = Removal::kIfEmpty;
  std::optional<std::string> defaultValue;
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<RegistryScriptKey> subkeys;
};

// The top-level entries are the root keys (HKCR, ...). Nothing on a syntax error, an
// unknown %NAME% or a value type other than s (text).
std::optional<std::vector<RegistryScriptKey>> ParseRegistryScript(
    std::string_view script, const std::map<std::string, std::string>& replacements);
