#pragma once
// The gateway's answers in the catalogue's own form: the heavy music answer the program's
// reader reads (catalogue/amazon_xml.h), ten albums a page, and the picture addresses of the
// catalogue's image servers, "/images/P/<ASIN>.<store>.<size>.jpg".
#include <string>
#include <vector>

#include "albums.h"

namespace gateway {

inline constexpr int kAlbumsPerPage = 10;

enum class PictureSize { kSmall, kMedium, kLarge };

// Page `page` (from 1) of an artist's albums for a store locale ("", "us", "uk", "de": dates
// and picture addresses follow it). host is the gateway as the program reached it
// ("127.0.0.1:8080"): the picture addresses point back there. A page past the last, or an
// artist with no album, gets the catalogue's no-match answer.
std::string AnswerPage(const std::vector<Album>& albums, const std::string& locale, int page, const std::string& host);
std::string NoMatchAnswer();

int TotalPages(size_t albums);

std::string PictureAddress(const std::string& host, const std::string& asin, const std::string& locale, PictureSize size);
// The ASIN and size of a picture file name ("B000002UAL.01.MZZZZZZZ.jpg"); false when the
// name is not one the gateway gives out.
bool ParsePictureName(const std::string& name, std::string& asin, PictureSize& size);

}  // namespace gateway
