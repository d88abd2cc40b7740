/*
 * Builds the store, buy and search-engine addresses from the site settings and album texts, and
 * checks any address before it may go to the shell as a web page.
 */
#include "albums/web_actions.h"

#include "catalogue/album.h"
#include "catalogue/naming.h"
#include "prefs/site_settings.h"

namespace {

// Closes the quoted phrase and asks the engine to open its first hit.
constexpr char kFeelingLucky[] = "%22&btnI=I%27m+Feeling+Lucky";

// Lowercases only the text's bytes, so the prefix must be written in lowercase; text shorter than
// the prefix never matches.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string StoreHomeUrl(const CSiteSettings& site) {
  return "http://" + site.storeHost + "/exec/obidos/redirect-home/" + site.associateTag;
}

// The ASIN is the catalogue's letters and digits, which the encoding leaves as they are; any
// other byte in it is encoded like the texts around it.
std::string BuyNewUrl(const CSiteSettings& site, const CAlbum* album) {
  if (!album) return StoreHomeUrl(site);
  return site.ownServerBase + "buy_music.php?album=" + EncodeQueryTerm(album->GetProductName()) +
         "&asin=" + EncodeQueryValue(album->GetAsin()) + "&artist=" + EncodeQueryTerm(album->GetArtist());
}

std::string BuyUsedUrl(const CSiteSettings& site, const CAlbum* album) {
  // Without an album the string is empty, which IsWebAddress rejects, so the store's home page is
  // returned.
  const std::string details = album ? album->GetDetailsUrl() : std::string();
  return IsWebAddress(details) ? details : StoreHomeUrl(site);
}

std::string WebSearchUrl(const CSiteSettings& site, WebSearch search, const std::string& artist,
                         const std::string& title) {
  std::string prefix;
  // Biography searches clear this, so the query is just the prefix, the encoded artist and the
  // suffix that closes the quote.
  bool withTitle = true;
  switch (search) {
    case WebSearch::kLyrics: prefix = "lyrics+lyrics+%22"; break;
    case WebSearch::kLyricsSiteA: prefix = "site:" + site.lyricsSiteAHost + "+lyrics+%22"; break;
    case WebSearch::kLyricsSiteB: prefix = "site:" + site.lyricsSiteBHost + "+lyrics+%22"; break;
    case WebSearch::kBiography:
      prefix = "biography+%22";
      withTitle = false;
      break;
    case WebSearch::kBiographyEncyclopedia:
      prefix = "site:" + site.encyclopediaHost + "+%22";
      withTitle = false;
      break;
  }
  std::string terms = EncodeQueryTerm(artist);
  // %22+%22 closes the artist's quoted phrase and opens one for the title, so the engine gets two
  // separate quoted phrases.
  if (withTitle) terms += "%22+%22" + EncodeQueryTerm(title);
  return "http://" + site.searchHost + "/search?hl=en&ie=UTF-8&oe=UTF-8&q=" + prefix + terms + kFeelingLucky;
}

std::string WebSearchMenuText(const CSiteSettings& site, WebSearch search) {
  switch (search) {
    case WebSearch::kLyricsSiteA: return "Lyrics from " + site.lyricsSiteAName;
    case WebSearch::kLyricsSiteB: return "Lyrics from " + site.lyricsSiteBName;
    case WebSearch::kBiographyEncyclopedia: return "Biography from " + site.encyclopediaName;
    default: return {};
  }
}

bool IsWebAddress(const std::string& url) {
  size_t host;
  if (StartsWithNoCase(url, "http://")) {
    host = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    host = 8;
  } else {
    return false;
  }
  for (unsigned char c : url) {
    // A space, control byte or DEL anywhere in the address rejects it.
    if (c <= 0x20 || c == 0x7F) return false;
  }
  const size_t hostEnd = url.find_first_of("/?#", host);
  const std::string authority = url.substr(host, hostEnd == std::string::npos ? std::string::npos : hostEnd - host);
  // An empty authority, user information before @, a backslash, or a port with no host before it
  // rejects the address.
  return !authority.empty() && authority.find('@') == std::string::npos && authority.find('\\') == std::string::npos &&
         authority[0] != ':';
}

bool IsProgramMissing(std::intptr_t shellResult) {
  return shellResult == 0 || shellResult == 2 || shellResult == 3 || shellResult == 11;
}
