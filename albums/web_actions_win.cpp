/*
 * Bridges the web actions to the Windows shell: an address reaches ShellOpen only after
 * IsWebAddress accepts it, and the site-search menu items take their texts from WebSearchMenuText.
 */
#include "albums/web_actions_win.h"

#include "albums/web_actions.h"
#include "res/resource.h"
#include "wnd/app.h"

bool OpenWebAddress(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  wnd::ShellOpen(url);
  return true;
}

void SetWebSearchMenuTexts(HMENU menu, const CSiteSettings& site) {
  const std::pair<UINT, WebSearch> items[] = {{ID_LYRICS_SITE_A, WebSearch::kLyricsSiteA},
                                              {ID_LYRICS_SITE_B, WebSearch::kLyricsSiteB},
                                              {ID_BIOGRAPHY_ENCYCLOPEDIA, WebSearch::kBiographyEncyclopedia}};
  for (const auto& [id, search] : items) {
    // The item keeps its command id; only its string is replaced.
    ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING, id, WebSearchMenuText(site, search).c_str());
  }
}
