#!/usr/bin/env bash
# Builds the Debian package dist/valorix_<version>_<arch>.deb for the release
# it runs on (Debian 12 or Debian 13: its dependencies are that release's
# libraries) and checks it: desktop-file-validate, appstreamcli and lintian
# (which fails on any error; its warnings are shown).
# Installs what it needs first, as ./test.sh does. Build folder: build-deb,
# or VALORIX_DEB_BUILD_DIR; VALORIX_JOBS limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# dpkg-dev: the hardening flags and dpkg-shlibdeps; file: CPack finds the
# binaries with it.
scripts/apt-install.sh dpkg-dev file desktop-file-utils appstream lintian

# Reproducible: the same commit gives the same .deb, byte for byte, in any
# folder and at any time. Every time stamp (files in the package, Qt's
# resources) is the last changelog entry's unless the caller sets one;
# the compiler writes source paths relative to the checkout; files are made
# with the same modes and sorted the same way.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/debian/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH
export LC_ALL=C.UTF-8 TZ=UTC
umask 022

build=${VALORIX_DEB_BUILD_DIR:-build-deb}
jobs=${VALORIX_JOBS:-$(nproc)}
# The compiler and linker flags of Debian's own packages (hardening, no
# build paths in the binaries).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all"
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags="$(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$PWD=."
ldflags=$(dpkg-buildflags --get LDFLAGS)

# -O2 as Debian builds (GCC 12 warns falsely about std::string at -O3); CPack
# strips the binaries.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVALORIX_TESTS=OFF -DVALORIX_BENCH=OFF -DVALORIX_DEBIAN_DOCS=ON -DVALORIX_PRINT_MODULE_IN_BUILD=OFF \
      -DCMAKE_STRIP="$PWD/packaging/strip.sh" \
      -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --parallel "$jobs"
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$PWD/cpack" >/dev/null)

mkdir -p dist
deb=$(find "$build/cpack" -maxdepth 1 -name 'valorix_*.deb' -print -quit)
[ -n "$deb" ] || { echo "package-deb: CPack made no package" >&2; exit 1; }
cp "$deb" dist/
deb=dist/$(basename "$deb")

# Any failing check fails the script, after the others have spoken.
failed=0
echo "== desktop-file-validate =="
if desktop-file-validate resources/desktop/org.example.Valorix.desktop; then echo "no problem found"; else failed=1; fi
echo "== appstreamcli validate --no-net =="
appstreamcli validate --no-net resources/desktop/org.example.Valorix.metainfo.xml || failed=1
echo "== lintian =="
# Every tag, information and pedantic ones included, is shown; the
# overrides (packaging/lintian/valorix) name what does not apply here.
if lintian --display-info --pedantic "$deb"; then echo "lintian: no error"; else failed=1; fi
echo "== $deb =="
dpkg-deb --field "$deb"
echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
sha256sum "$deb"
[ "$failed" -eq 0 ] || { echo "package-deb: $deb fails a check (above)" >&2; exit 1; }
