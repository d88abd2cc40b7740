#pragma once
#include <vector>

#include "catalogue/amazon_xml.h"

// The reader's albums in list order (newest first); empty when it has none.
inline std::vector<const CAlbum*> Albums(const CAmazonXml& reader) {
  std::vector<const CAlbum*> out;
  if (const CAlbumList* list = reader.GetAlbumList()) {
    for (const auto& album : *list) out.push_back(album.get());
  }
  return out;
}
