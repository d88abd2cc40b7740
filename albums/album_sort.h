#pragma once
// The column sort of the Albums page's album list.
#include <cstdint>

class CAlbum;

enum AlbumColumn : int { kColumnTitle = 0, kColumnArtist = 1, kColumnTracks = 2, kColumnYear = 3 };

// Negative, zero or positive as `a` sorts before, with or after `b` in ascending order of the
// column: title, artist and year byte by byte as unsigned characters (case-sensitive), tracks
// by count. A missing album sorts first; an unknown column leaves the rows equal.
int CompareAlbums(const CAlbum* a, const CAlbum* b, int column);

// Which way a click on `column` sorts: descending while its bit in `sortDescending` is clear,
// ascending while it is set. The bit is flipped for the next click; bits are kept for the
// whole run, so each column remembers its direction across searches.
bool TakeSortDescending(std::uint32_t& sortDescending, int column);
