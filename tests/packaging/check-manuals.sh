#!/usr/bin/env bash
# check-manuals.sh GROFF VALORIX-SHEET MAN-FOLDER
# The manual pages format without a groff warning and have their seven
# sections; valorix-sheet's page names exactly the options and exit
# statuses that `valorix-sheet --help` lists, so that neither is forgotten
# when the command grows.
set -uo pipefail
groff=$1 sheet=$2 man=$3
fail=0
bad() { echo "FAIL: $*"; fail=1; }

for page in "$man"/valorix.1 "$man"/valorix-sheet.1; do
  warnings=$("$groff" -man -K utf8 -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || bad "$(basename "$page"): groff says: $warnings"
  for section in NOM SYNOPSIS DESCRIPTION OPTIONS '"CODES DE RETOUR"' EXEMPLES '"VOIR AUSSI"'; do
    grep -qx -F ".SH $section" "$page" || bad "$(basename "$page"): no section $section"
  done
done

# The text of one section of a page: the lines after `.SH <name>` up to the next .SH.
section() { awk -v name="$2" '/^\.SH / { on = ($0 == ".SH " name) ; next } on' "$1"; }

help=$("$sheet" --help) || { bad "valorix-sheet --help failed"; exit 1; }
help_options=$(grep -oE '(^|[[ ,])--?[a-z]+' <<< "$help" | sed 's/^[[ ,]*//' | sort -u)
man_options=$(section "$man/valorix-sheet.1" OPTIONS | grep -E '^\.B' |
              grep -oE '(\\-){1,2}[a-z]+' | sed 's/\\-/-/g' | sort -u)
[ "$help_options" = "$man_options" ] ||
  bad "options: --help lists [$(echo $help_options)], the manual page [$(echo $man_options)]"

help_codes=$(sed -n '/^Codes de retour/,/^$/p' <<< "$help" | sed -n 's/^  \([0-9][0-9]*\)  .*/\1/p' | sort -u)
man_codes=$(section "$man/valorix-sheet.1" '"CODES DE RETOUR"' | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' | sort -u)
[ -n "$help_codes" ] && [ "$help_codes" = "$man_codes" ] ||
  bad "exit statuses: --help lists [$(echo $help_codes)], the manual page [$(echo $man_codes)]"
exit $fail
