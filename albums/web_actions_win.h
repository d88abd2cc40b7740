#pragma once
// The web actions' side of the shell: web pages go to the user's browser, and the menus that
// name the search sites say which sites they are.
#include <windows.h>

#include <string>

struct CSiteSettings;

// Hands a web address to the shell's "open"; anything that is not an http or https address
// is refused (false) and never reaches the shell.
bool OpenWebAddress(const std::string& url);
// Gives the items of the site searches in a menu ("Lyrics from <site>", ...) their texts.
void SetWebSearchMenuTexts(HMENU menu, const CSiteSettings& site);
