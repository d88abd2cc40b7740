/*
 * Shares one list that is recomputed at most once per kTopRefreshSeconds. m_mutex guards the list
 * and its time, while m_computing lets only one caller compute at a time.
 */
#include "top_cache.h"

namespace own_server {

TopCache::TopCache(Compute compute) : m_compute(std::move(compute)) {}

bool TopCache::Get(int64_t now, std::vector<TopEntry>& top, int64_t& at) {
  const auto copy = [&] {
    top = m_top;
    at = m_nAt;
    return true;
  };
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Fresh(now)) return copy();
  }
  // A caller that finds a computation running waits only when no list exists yet. It then checks
  // freshness again before computing.
  std::unique_lock<std::mutex> computing(m_computing, std::try_to_lock);
  if (!computing.owns_lock()) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_bHave) return copy();
    }
    computing.lock();  // the first list: nothing to give meanwhile
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Fresh(now)) return copy();
  }
  std::vector<TopEntry> fresh;
  if (!m_compute(now, fresh)) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_top = std::move(fresh);
  m_nAt = now;
  m_bHave = true;
  return copy();
}

}  // namespace own_server
