#!/usr/bin/env bash
# check-metainfo.sh FILE [APPSTREAMCLI]
# Validates the AppStream data as software centres read it:
# `appstreamcli validate --no-net`, which fails on any warning or error.
# One warning is answered here instead: Valorix has no homepage (it is
# handed to the practices that use it and published nowhere a link could
# lead), which AppStream 1.0 (Debian 13) reports as url-homepage-missing;
# it is shown as information there. AppStream 0.16 (Debian 12) does not
# report it, and refuses to be told of a tag it does not know.
set -euo pipefail
file=$1
appstreamcli=${2:-appstreamcli}
overrides=()
version=$("$appstreamcli" --version | sed -n 's/^AppStream version: *//p')
if dpkg --compare-versions "${version:-0}" ge 1.0; then
  overrides+=(--override=url-homepage-missing=info)
fi
exec "$appstreamcli" validate --no-net "${overrides[@]}" "$file"
