// libFuzzer target for the registry-script reader: any text must read without a crash or a
// sanitizer report, and replacement texts made of the script's own syntax must never change
// what is read: the same keys, values and marks as with plain replacements, or the same refusal.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "app/registry_script.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

bool SameShape(const RegistryScriptKey& a, const RegistryScriptKey& b) {
  if (a.removal != b.removal || a.defaultValue.has_value() != b.defaultValue.has_value() ||
      a.values.size() != b.values.size() || a.subkeys.size() != b.subkeys.size()) {
    return false;
  }
  for (size_t i = 0; i < a.subkeys.size(); ++i) {
    if (!SameShape(a.subkeys[i], b.subkeys[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  static const std::map<std::string, std::string> plain = {
      {"APPID", "{1}"}, {"CLSID", "{2}"}, {"LIBID", "{3}"}, {"MODULE", "C:\\corvantis.exe"}};
  static const std::map<std::string, std::string> syntax = {
      {"APPID", "' } {"}, {"CLSID", "= s 'x' val"}, {"LIBID", "%APPID%"}, {"MODULE", "NoRemove }{ ''"}};
  const auto withPlain = ParseRegistryScript(script, plain);
  const auto withSyntax = ParseRegistryScript(script, syntax);
  Require(withPlain.has_value() == withSyntax.has_value());
  if (!withPlain) return 0;
  Require(withPlain->size() == withSyntax->size());
  for (size_t i = 0; i < withPlain->size(); ++i) Require(SameShape((*withPlain)[i], (*withSyntax)[i]));
  return 0;
}
