/*
 * Carries a parsed registry script out on the registry and registers or unregisters a type
 * library. Registrar::Run parses the script with the stored replacements, looks up each root by
 * name in roots_, and walks that root's tree. Install and InstallInto create keys and write text
 * values depth first. Remove and RemoveFrom delete subkeys and values before deciding whether the
 * key itself goes. ClassesKey supplies the classes root for the chosen scope and closes it only
 * when it opened it. An installation stops at the first failure inside a root's tree, while a
 * removal keeps going and reports false at the end.
 */
#include "app/registrar_win.h"

#include <oleauto.h>

#include "app/registry_script.h"
#include "base/text.h"

namespace {

using Removal = RegistryScriptKey::Removal;

// Counts a key or value that is already missing as removed, so unregistering twice, or after a
// partial registration, still succeeds.
bool Gone(LSTATUS status) { return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND; }

bool SetText(HKEY key, const std::string& name, const std::string& data) {
  // An empty name writes the key's default value; the size counts the terminating NUL, so 'abc' is
  // stored as 4 bytes.
  return RegSetValueExA(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1)) ==
         ERROR_SUCCESS;
}

// Declared ahead because Install and InstallInto call each other down the tree.
bool InstallInto(HKEY key, const RegistryScriptKey& script);

bool Install(HKEY parent, const RegistryScriptKey& script) {
  // ForceRemove deletes the old tree first, so no stale values or subkeys survive; a key that is
  // not there yet is fine.
  if (script.removal == Removal::kWhole && !Gone(RegDeleteTreeA(parent, script.name.c_str()))) return false;
  HKEY key;
  // Opens the key when it exists and creates it otherwise.
  if (RegCreateKeyExA(parent, script.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The default value is written before named values and subkeys; the key is closed whatever the
  // outcome.
  const bool done = (!script.defaultValue || SetText(key, "", *script.defaultValue)) && InstallInto(key, script);
  RegCloseKey(key);
  return done;
}

bool InstallInto(HKEY key, const RegistryScriptKey& script) {
  for (const auto& [name, data] : script.values) {
    if (!SetText(key, name, data)) return false;
  }
  for (const RegistryScriptKey& subkey : script.subkeys) {
    if (!Install(key, subkey)) return false;
  }
  return true;
}

bool RemoveFrom(HKEY key, const RegistryScriptKey& script);

bool Remove(HKEY parent, const RegistryScriptKey& script) {
  // The whole tree goes, including anything the script never wrote.
  if (script.removal == Removal::kWhole) return Gone(RegDeleteTreeA(parent, script.name.c_str()));
  HKEY key;
  const LSTATUS opened = RegOpenKeyExA(parent, script.name.c_str(), 0, KEY_ALL_ACCESS, &key);
  // A missing key counts as removed; any other failure to open is a failure.
  if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
  // Children go first so that the emptiness test below sees only what is left.
  bool done = RemoveFrom(key, script);
  DWORD subkeys = 0;
  // Only subkeys are counted, so values the script did not name do not keep a key; if the query
  // fails, the key is treated as not empty and stays.
  const bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     subkeys == 0;
  RegCloseKey(key);
  // A NoRemove key is never deleted here, only the contents the script names.
  if (script.removal == Removal::kIfEmpty && empty) done = Gone(RegDeleteKeyA(parent, script.name.c_str())) && done;
  return done;
}

bool RemoveFrom(HKEY key, const RegistryScriptKey& script) {
  bool done = true;
  // The call comes before && done so that every subkey and value is still tried after a failure.
  for (const RegistryScriptKey& subkey : script.subkeys) done = Remove(key, subkey) && done;
  for (const auto& value : script.values) done = Gone(RegDeleteValueA(key, value.first.c_str())) && done;
  return done;
}

// On Windows wchar_t is 16 bits, so the u16string's buffer can be passed as it is.
wchar_t* Chars(std::u16string& wide) { return reinterpret_cast<wchar_t*>(wide.data()); }

}  // namespace

ClassesKey::ClassesKey(RegistrationScope scope) {
  if (scope == RegistrationScope::kMachine) {
    key_ = HKEY_CLASSES_ROOT;
    return;
  }
  // The user's classes key is opened, or created when missing; this handle must be closed, which
  // owned_ records.
  owned_ = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                           nullptr) == ERROR_SUCCESS;
  // A null key makes Run reject every script rooted at HKCR.
  if (!owned_) key_ = nullptr;
}

ClassesKey::~ClassesKey() {
  if (owned_) RegCloseKey(key_);
}

Registrar::Registrar(std::map<std::string, std::string> replacements, RegistrationScope scope)
    : replacements_(std::move(replacements)),
      classes_(scope),
      roots_{{"HKCR", classes_.get()}, {"HKEY_CLASSES_ROOT", classes_.get()}} {}

bool Registrar::Run(std::string_view script, bool install) const {
  const auto roots = ParseRegistryScript(script, replacements_);
  if (!roots) return false;
  bool done = true;
  for (const RegistryScriptKey& root : *roots) {
    const auto key = roots_.find(root.name);
    // An unknown or unopened root ends the run at once, leaving the changes of earlier roots in
    // place.
    if (key == roots_.end() || !key->second) return false;
    done = (install ? InstallInto(key->second, root) : RemoveFrom(key->second, root)) && done;
  }
  return done;
}

bool Registrar::RunResource(UINT id, bool install) const {
  const HMODULE module = GetModuleHandleA(nullptr);
  // The resource is looked up in the running executable under the custom type "REGISTRY".
  const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "REGISTRY");
  const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return false;
  // The resource's size bounds the view; the data need not end in NUL.
  return Run(std::string_view(static_cast<const char*>(bytes), SizeofResource(module, found)), install);
}

bool RegisterTypeLibrary(const std::string& modulePath) {
  std::u16string path = text::WideFromAnsi(modulePath);
  ITypeLib* library = nullptr;
  // REGKIND_NONE loads the library without registering it; registration follows explicitly with
  // the same path.
  if (FAILED(LoadTypeLibEx(Chars(path), REGKIND_NONE, &library))) return false;
  const HRESULT registered = RegisterTypeLib(library, Chars(path), nullptr);
  library->Release();
  return SUCCEEDED(registered);
}

bool UnregisterTypeLibrary(const std::string& modulePath) {
  std::u16string path = text::WideFromAnsi(modulePath);
  ITypeLib* library = nullptr;
  if (FAILED(LoadTypeLibEx(Chars(path), REGKIND_NONE, &library))) return false;
  TLIBATTR* attributes = nullptr;
  HRESULT result = library->GetLibAttr(&attributes);
  if (SUCCEEDED(result)) {
    // Unregisters by the GUID, version, locale and system kind read from the library itself.
    result = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                               attributes->lcid, attributes->syskind);
    library->ReleaseTLibAttr(attributes);
  }
  library->Release();
  // TYPE_E_REGISTRYACCESS is also counted as success.
  return SUCCEEDED(result) || result == TYPE_E_REGISTRYACCESS;
}
