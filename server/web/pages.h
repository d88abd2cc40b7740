#pragma once
// What the server shows: every text that came from a request or the database goes through
// EscapeHtml (pages) or the JSON writer, never into markup as it is.
#include <cstdint>
#include <string>
#include <vector>

#include "config.h"
#include "store.h"

namespace own_server {

std::string EscapeHtml(const std::string& text);

// The store's product page of an album, with the associate tag.
std::string ProductAddress(const Config& config, const std::string& asin);
// The store's music search for the artist and title (UTF-8), for an album without a product.
std::string StoreSearchAddress(const Config& config, const std::string& artist, const std::string& title);
// The album's medium cover picture on the catalogue's image server.
std::string CoverAddress(const Config& config, const std::string& asin);

std::string HomePage();
std::string DownloadPage(const Config& config);
// since: the start of the counted period (seconds since 1970, UTC).
std::string TopPage(const Config& config, const std::vector<TopEntry>& top, int64_t since);
std::string TopJson(const Config& config, const std::vector<TopEntry>& top, int64_t since);

}  // namespace own_server
