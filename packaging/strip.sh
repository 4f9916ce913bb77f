#!/bin/sh
# The strip the package's install runs on each program and library (CPack
# calls CMAKE_STRIP with the file): also drops the compiler's .comment and
# the .note section, as Debian's own packages are stripped.
exec strip --remove-section=.comment --remove-section=.note "$@"
