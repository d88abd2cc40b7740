# Sourced: the environment every Wine process of a build tree runs in.
#   WINE_BUILD_DIR must be set to the build tree.
export WINEPREFIX="$WINE_BUILD_DIR/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The ANSI code page follows the Unix locale; UTF-8 locales give code page 1252.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Loopback servers of the tests must never go through a proxy.
export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
if [ -f "$WINE_BUILD_DIR/wine-display" ]; then
  export DISPLAY=$(cat "$WINE_BUILD_DIR/wine-display")
fi
