#!/usr/bin/env bash
# Builds id3lib from Debian's source package into a prefix, with the patches of
# scripts/patches/, once per target, version and set of patches.
#   build-id3lib.sh native|sanitized|fuzz|mingw|mingw-i686 PREFIX
# native:     with the compilers in CC and CXX (default gcc, g++).
# sanitized:  the same with -fsanitize=address,undefined, so that the sanitizer tests cover
#             the library too.
# fuzz:       sanitized, and instrumented for libFuzzer's coverage (clang), so that the fuzz
#             targets find their way through the library's parsing.
# mingw, mingw-i686 (64- and 32-bit Windows): static, with HAVE_MKSTEMP unset so that a tag
#             that must grow is rewritten through id3lib's binary-mode temporary file (MinGW's
#             mkstemp path leaves the tag unwritten and an empty "<name>.XXXXXX" beside the MP3).
set -euo pipefail

target=$1
prefix=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
version=3.8.3-18
cc=${CC:-gcc}
cxx=${CXX:-g++}
patches=("$here"/patches/id3lib-*.patch)
# Any change of the patches, this script or the compilers builds the library again.
key=$(cat "$0" "${patches[@]}" <(echo "$target $cc $cxx") | sha256sum | cut -c1-16)
stamp="$prefix/.built-$version-$key"
[ -f "$stamp" ] && exit 0
rm -rf "$prefix"

work="$prefix.src"
log="$prefix.log"
rm -rf "$work" && mkdir -p "$work" "$(dirname "$log")"
exec 3>&2 >"$log" 2>&1
trap 'echo "id3lib build failed; see $log" >&3; tail -n 30 "$log" >&3' ERR
cd "$work"
apt-get source --download-only -qq "id3lib3.8.3=$version" ||
  apt-get source --download-only -qq id3lib3.8.3
tar xzf id3lib3.8.3_3.8.3.orig.tar.gz
cd id3lib-3.8.3
tar xJf ../id3lib3.8.3_*.debian.tar.xz
while read -r p; do
  [ -n "$p" ] && patch -p1 -s < "debian/patches/$p"
done < debian/patches/series
for p in "${patches[@]}"; do
  patch -p1 -s < "$p"
done

libtoolize -fc
aclocal
autoconf
automake --add-missing --copy

flags="-O2 -g0 -w -std=gnu++98"
case "$target" in
  native|sanitized|fuzz)
    sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
    [ "$target" = sanitized ] && flags="-O1 -g -w -std=gnu++98 $sanitize"
    [ "$target" = fuzz ] && flags="-O1 -g -w -std=gnu++98 $sanitize -fsanitize=fuzzer-no-link"
    CC="$cc" CXX="$cxx" CXXFLAGS="$flags -fPIC" CFLAGS="-O2 -fPIC" \
      ./configure -q --prefix="$prefix" --disable-shared --enable-static
    ;;
  mingw|mingw-i686)
    host=x86_64-w64-mingw32
    [ "$target" = mingw-i686 ] && host=i686-w64-mingw32
    CXX=$host-g++-posix CC=$host-gcc-posix \
    CXXFLAGS="$flags -DID3LIB_LINKOPTION=1" CFLAGS="-O2 -DID3LIB_LINKOPTION=1" \
      ./configure -q --host="$host" --prefix="$prefix" --disable-shared --enable-static
    sed -i 's|^#define HAVE_MKSTEMP 1|/* HAVE_MKSTEMP left unset on purpose */|' config.h
    grep -q "HAVE_MKSTEMP left unset" config.h
    ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac

# Only the library and its headers: the examples and tests are not needed.
make -s -j"$(nproc)" -C src
make -s -C src install
make -s -C include install
cd "$prefix" && rm -rf "$work"
touch "$stamp"
