#pragma once
#include "player/player.h"

// Picks the player the program follows: the Winamp-interface player when one runs, else
// the media-player link when it finds its application. With neither, the media-player link
// is told to stop and the Winamp link (without windows) stays active, so every operation
// on the active player answers 0 or an empty path. Returns 1 when a player was found.
int SelectPlayer(CPlayer& winampLink, CPlayer& mediaPlayerLink, CPlayer*& active);
