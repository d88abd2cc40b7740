/*
 * active is set before either search, so even when nothing is found it points at the Winamp link.
 */
#include "player/select.h"

int SelectPlayer(CPlayer& winampLink, CPlayer& mediaPlayerLink, CPlayer*& active) {
  active = &winampLink;
  if (winampLink.Find() == 1) return 1;
  if (mediaPlayerLink.Find() == 1) {
    active = &mediaPlayerLink;
    return 1;
  }
  mediaPlayerLink.Stop();
  return 0;
}
