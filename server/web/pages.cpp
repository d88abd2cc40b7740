/*
 * Builds the server's HTML pages, the top list as JSON, and the store and cover addresses they
 * link to. Page wraps every page; it escapes the title but inserts the body as given, so each page
 * function escapes its request or database text with EscapeHtml before adding it.
 */
#include "pages.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace own_server {

namespace {

// The title is escaped in both the title element and the heading; the body goes in unescaped.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
         "</title>\n<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
         "td,th{padding:4px 10px;text-align:left;border-bottom:1px solid #ccc}img{width:65px}</style></head>\n<body>\n"
         "<h1>" + EscapeHtml(title) + "</h1>\n" + body + "</body></html>\n";
}

// gmtime_r fills the caller's own tm, so threads serving at once do not share one; 0 gives
// "1970-01-01 00:00 UTC".
std::string Utc(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
  return text;
}

}  // namespace

// Escaping both quote characters makes the result fit attribute values as well as text.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string ProductAddress(const Config& config, const std::string& asin) {
  return "http://" + config.storeHost + "/exec/obidos/ASIN/" + asin + "/" + config.associateTag;
}

// Every byte except an ASCII letter or digit becomes %XX, spaces included. Artist "AC/DC" with
// title "Back" gives "AC%2FDC%20Back", and UTF-8 "é" gives "%C3%A9". The byte < 0x80 test stops a
// locale's isalnum from letting other bytes through unencoded.
std::string StoreSearchAddress(const Config& config, const std::string& artist, const std::string& title) {
  std::string keywords;
  for (const char c : artist + " " + title) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) && byte < 0x80) {
      keywords.push_back(c);
    } else {
      char escaped[4];
      // escaped holds the three characters plus the terminator.
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      keywords += escaped;
    }
  }
  return "http://" + config.storeHost + "/exec/obidos/external-search?mode=music&keyword=" + keywords + "&tag=" +
         config.associateTag;
}

std::string CoverAddress(const Config& config, const std::string& asin) {
  return "http://" + config.imageHost + "/images/P/" + asin + ".01.MZZZZZZZ.jpg";
}

std::string HomePage() {
  return Page("Corvantis",
              "<p>Corvantis follows the music you play and finds its albums, covers and reviews.</p>\n"
              "<ul><li><a href=\"top20.php\">The top 20 of the week</a></li>"
              "<li><a href=\"download.php\">Download Corvantis</a></li></ul>\n");
}

std::string DownloadPage(const Config& config) {
  std::string body = "<p>The current release is " + EscapeHtml(config.release) + ".</p>\n";
  if (config.downloadLinks.empty()) {
    body += "<p>No download is offered here at the moment.</p>\n";
  } else {
    body += "<ul>\n";
    for (const DownloadLink& link : config.downloadLinks) {
      body += "<li><a href=\"" + EscapeHtml(link.url) + "\">" + EscapeHtml(link.text) + "</a></li>\n";
    }
    body += "</ul>\n";
  }
  return Page("Download Corvantis", body);
}

// Ranks count from 1 in list order; an empty list shows only the notice. A cover picture appears
// only for entries that have one.
std::string TopPage(const Config& config, const std::vector<TopEntry>& top, int64_t since) {
  std::string body = "<p>The albums Corvantis users listened to most since " + Utc(since) + ".</p>\n";
  if (top.empty()) return Page("Top 20", body + "<p>Nothing has been reported yet.</p>\n");
  body += "<table>\n<tr><th>#</th><th></th><th>Album</th><th>Artist</th><th>Reports</th></tr>\n";
  int rank = 0;
  for (const TopEntry& e : top) {
    body += "<tr><td>" + std::to_string(++rank) + "</td><td>";
    if (e.cover) body += "<img src=\"" + EscapeHtml(CoverAddress(config, e.asin)) + "\" alt=\"\">";
    body += "</td><td><a href=\"buy_music.php?asin=" + EscapeHtml(e.asin) + "\">" + EscapeHtml(e.title) +
            "</a></td><td>" + EscapeHtml(e.artist) + "</td><td>" + std::to_string(e.count) + "</td></tr>\n";
  }
  return Page("Top 20", body + "</table>\n");
}

// An entry without a cover gets a JSON null for it.
std::string TopJson(const Config& config, const std::vector<TopEntry>& top, int64_t since) {
  nlohmann::json albums = nlohmann::json::array();
  for (const TopEntry& e : top) {
    albums.push_back({{"asin", e.asin},
                      {"title", e.title},
                      {"artist", e.artist},
                      {"count", e.count},
                      {"cover", e.cover ? nlohmann::json(CoverAddress(config, e.asin)) : nlohmann::json()}});
  }
  const nlohmann::json answer = {{"since", since}, {"albums", albums}};
  // Indented by one space, with non-ASCII written as UTF-8 rather than escaped; invalid UTF-8 is
  // replaced instead of making dump throw.
  return answer.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace own_server
