// libFuzzer target for the preference file reader: any bytes must read without a crash, a
// sanitizer report or an allocation beyond the input, and a record that was read whole must
// come back unchanged from the bytes it is saved as.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "prefs/preferences.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

// Loaded once: no file is touched in the loop.
const CPreferences& Defaults() {
  static const CPreferences defaults("");
  return defaults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPreferences read = Defaults();
  if (!read.Deserialize(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  // Wide texts are saved narrow, so the saved bytes need not be the input; they must read back
  // to the same record.
  const std::string saved = read.Serialize();
  CPreferences again = Defaults();
  Require(again.Deserialize(saved));
  Require(again.Serialize() == saved);
  return 0;
}
