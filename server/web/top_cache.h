#pragma once
// The top-20 list is the same for everyone and may lag by seconds: it is computed at most
// once every few seconds, however many ask, and a request that comes while it is being
// computed gets the previous list instead of waiting.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "store.h"

namespace own_server {

inline constexpr int64_t kTopRefreshSeconds = 5;

class TopCache {
 public:
  // Computes the list as of `now` (seconds since 1970); false when it cannot.
  using Compute = std::function<bool(int64_t now, std::vector<TopEntry>& top)>;
  explicit TopCache(Compute compute);

  // The list and the time it was computed for; false when none could be computed.
  bool Get(int64_t now, std::vector<TopEntry>& top, int64_t& at);

 private:
  bool Fresh(int64_t now) const { return m_bHave && now >= m_nAt && now - m_nAt < kTopRefreshSeconds; }

  const Compute m_compute;
  std::mutex m_computing;  // one computation at a time
  std::mutex m_mutex;      // the list below
  bool m_bHave = false;
  int64_t m_nAt = 0;
  std::vector<TopEntry> m_top;
};

}  // namespace own_server
