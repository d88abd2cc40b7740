#pragma once
// Our registrar: carries registry scripts (registry_script.h) out on the registry and
// registers the program's type library.
#include <windows.h>

#include <map>
#include <string>
#include <string_view>

class Registrar {
 public:
  // %NAME% texts for the scripts. The root names map to HKEY_CLASSES_ROOT unless MapRoot
  // says otherwise.
  explicit Registrar(std::map<std::string, std::string> replacements);
  void MapRoot(const std::string& name, HKEY key) { roots_[name] = key; }

  // Registration writes every key and value of the script (a key marked ForceRemove is
  // first removed whole). Unregistration removes the keys marked ForceRemove whole, the
  // script's values, and each other key once nothing is left below it; keys marked
  // NoRemove stay. False when the script cannot be read or a change fails.
  bool Run(std::string_view script, bool install) const;
  // A script of the program's resources (type "REGISTRY").
  bool RunResource(UINT id, bool install) const;

 private:
  std::map<std::string, std::string> replacements_;
  std::map<std::string, HKEY> roots_;
};

// The type library embedded in the module (resource TYPELIB 1).
bool RegisterTypeLibrary(const std::string& modulePath);
// Success also when it was not registered.
bool UnregisterTypeLibrary(const std::string& modulePath);
