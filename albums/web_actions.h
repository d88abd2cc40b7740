#pragma once
// The actions that leave the program: buying the current album, starting the user's
// peer-to-peer client, and the lyrics and biography searches. The addresses are built here;
// the Albums page hands them to the shell. Every piece taken from an album or a tag is
// encoded, so it can add to a query but never change the scheme or the host.
#include <cstdint>
#include <string>

class CAlbum;
struct CSiteSettings;

enum class WebSearch { kLyrics, kLyricsSiteA, kLyricsSiteB, kBiography, kBiographyEncyclopedia };

// The store's home page with the associate tag.
std::string StoreHomeUrl(const CSiteSettings& site);
// Buy New: the own server's buy page for the album; the store's home page without one.
std::string BuyNewUrl(const CSiteSettings& site, const CAlbum* album);
// Buy Used: the album's product page as the catalogue delivered it, when that is a web
// address; otherwise (no album, or an address of any other kind) the store's home page.
std::string BuyUsedUrl(const CSiteSettings& site, const CAlbum* album);
// The search engine's first hit for the quoted artist and title (lyrics), or for the quoted
// artist alone (biography, which ignores the title). Empty texts are searched as they are.
std::string WebSearchUrl(const CSiteSettings& site, WebSearch search, const std::string& artist,
                         const std::string& title);
// "Lyrics from <site>" or "Biography from <site>" for a search on a named site; "" otherwise.
std::string WebSearchMenuText(const CSiteSettings& site, WebSearch search);

// An absolute http:// or https:// address with a host and no user information, spaces or
// control bytes: the only kind of address handed to the shell as a web page.
bool IsWebAddress(const std::string& url);
// The shell's results that mean the program could not be started at all: out of resources
// (0), file or path not found (2, 3), not a valid program (11).
bool IsProgramMissing(std::intptr_t shellResult);
