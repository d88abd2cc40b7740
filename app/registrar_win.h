#pragma once
// Our registrar: carries registry scripts (registry_script.h) out on the registry and
// registers the program's type library.
#include <windows.h>

#include <map>
#include <string>
#include <string_view>

#include "app/command_line.h"

// The classes key of a registration scope: HKEY_CLASSES_ROOT for the machine,
// HKEY_CURRENT_USER\Software\Classes for the user (null when it cannot be opened).
class ClassesKey {
 public:
  explicit ClassesKey(RegistrationScope scope);
  ~ClassesKey();
  ClassesKey(const ClassesKey&) = delete;
  ClassesKey& operator=(const ClassesKey&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  bool owned_ = false;
};

class Registrar {
 public:
  // %NAME% texts for the scripts. The root names HKCR and HKEY_CLASSES_ROOT map to the
  // scope's classes unless MapRoot says otherwise.
  explicit Registrar(std::map<std::string, std::string> replacements,
                     RegistrationScope scope = RegistrationScope::kMachine);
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
  ClassesKey classes_;
  std::map<std::string, HKEY> roots_;
};

// The type library embedded in the module (resource TYPELIB 1), for the whole machine.
bool RegisterTypeLibrary(const std::string& modulePath);
// Success also when it was not registered.
bool UnregisterTypeLibrary(const std::string& modulePath);
