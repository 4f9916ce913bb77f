#!/usr/bin/env bash
# check-manuals.sh GROFF VALORIX-SHEET MAN-FOLDER [MANDOC]
# The manual pages, French (MAN-FOLDER) and English (MAN-FOLDER/en), format
# without a groff warning (nor a mandoc one, when MANDOC is given) and have
# their seven sections; each valorix-sheet page names exactly the options
# and exit statuses that `valorix-sheet --help` lists, so that neither is
# forgotten when the command grows.
set -uo pipefail
groff=$1 sheet=$2 man=$3 mandoc=${4:-}
fail=0
bad() { echo "FAIL: $*"; fail=1; }

check_page() {
  local page=$1 section
  shift
  warnings=$("$groff" -man -K utf8 -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || bad "$page: groff says: $warnings"
  if [ -n "$mandoc" ]; then
    warnings=$("$mandoc" -T lint "$page" 2>&1)
    [ -z "$warnings" ] || bad "$page: mandoc says: $warnings"
  fi
  grep -q -E '^\.TH [A-Z-]+ 1 [0-9]{4}-[0-9]{2}-[0-9]{2} ' "$page" || bad "$page: the .TH date is not YYYY-MM-DD"
  for section in "$@"; do
    grep -qx -F ".SH $section" "$page" || bad "$page: no section $section"
  done
}
for page in "$man"/valorix.1 "$man"/valorix-sheet.1; do
  check_page "$page" NOM SYNOPSIS DESCRIPTION OPTIONS '"CODES DE RETOUR"' EXEMPLES '"VOIR AUSSI"'
done
for page in "$man"/en/valorix.1 "$man"/en/valorix-sheet.1; do
  check_page "$page" NAME SYNOPSIS DESCRIPTION OPTIONS '"EXIT STATUS"' EXAMPLES '"SEE ALSO"'
done

# The text of one section of a page: the lines after `.SH <name>` up to the next .SH.
section() { awk -v name="$2" '/^\.SH / { on = ($0 == ".SH " name) ; next } on' "$1"; }

help=$("$sheet" --help) || { bad "valorix-sheet --help failed"; exit 1; }
help_options=$(grep -oE '(^|[[ ,])--?[a-z]+' <<< "$help" | sed 's/^[[ ,]*//' | sort -u)
help_codes=$(sed -n '/^Codes de retour/,/^$/p' <<< "$help" | sed -n 's/^  \([0-9][0-9]*\)  .*/\1/p' | sort -u)
for page in "$man/valorix-sheet.1:\"CODES DE RETOUR\"" "$man/en/valorix-sheet.1:\"EXIT STATUS\""; do
  file=${page%%:*} codes=${page#*:}
  man_options=$(section "$file" OPTIONS | grep -E '^\.B' |
                grep -oE '(\\-){1,2}[a-z]+' | sed 's/\\-/-/g' | sort -u)
  [ "$help_options" = "$man_options" ] ||
    bad "$file: options: --help lists [$(echo $help_options)], the manual page [$(echo $man_options)]"
  man_codes=$(section "$file" "$codes" | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' | sort -u)
  [ -n "$help_codes" ] && [ "$help_codes" = "$man_codes" ] ||
    bad "$file: exit statuses: --help lists [$(echo $help_codes)], the manual page [$(echo $man_codes)]"
done
exit $fail
