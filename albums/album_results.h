#pragma once
// The album list of a search as the Albums page shows it: which album is best, and which
// albums a new page adds to the list control.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/amazon_xml.h"

// Scores every album against the playing track (its title, and the album text of its tag),
// by name keys: album part -1 (no match), 0 (key matches), 1 (same length too); plus 1 for a
// track whose key matches the title and 1 more when that track has the title's length. The
// matched track is the first exact one, else the last whose key matches, else -1.
void ScoreAlbums(const CAlbumList* albums, const std::string& currentTitle, const std::string& tagAlbum);

// The album with the highest score; among equal scores a later one wins only when its medium
// picture is cached. A score of 3 with a cached picture ends the walk. When nothing matched
// (every score below 0) the head of the list wins. Null for no list.
CAlbum* PickBestAlbum(const CAlbumList* albums, const std::function<bool(const std::string&)>& pictureCached);

// The albums added at the head of the list since `shown` of them were considered, head
// first, without those another artist made when only the searched artist is wanted.
std::vector<CAlbum*> AlbumsToAppend(const CAlbumList& albums, size_t shown, bool onlySearchedArtist,
                                    const std::string& searchedArtist);
