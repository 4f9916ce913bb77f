#!/usr/bin/env bash
# check-completion.sh COMPLETION VALORIX-SHEET-FOLDER
# What bash proposes after each command line of the table, with the real
# bash-completion library and valorix-sheet on PATH (its --help gives the
# options).
set -uo pipefail
completion=$(realpath "$1")
PATH=$(realpath "$2"):$PATH
source /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion"; exit 1; }
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir dossier && touch fiche.pdf notes.txt bilans.csv

fail=0
# The words as bash splits them ("=" is a word of its own), the last being
# the one completed; prints the proposals sorted, separated by spaces
# (a folder shows without its "/", which bash adds on screen).
proposals() {
  COMP_WORDS=(valorix-sheet "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  # The line as typed: no blank on either side of "=".
  COMP_LINE=valorix-sheet
  local i
  for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
    if [ "${COMP_WORDS[i]}" = "=" ] || [ "${COMP_WORDS[i - 1]}" = "=" ]; then COMP_LINE+=${COMP_WORDS[i]}
    else COMP_LINE+=" ${COMP_WORDS[i]}"; fi
  done
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _valorix_sheet valorix-sheet "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local want=$1
  shift
  local got
  got=$(proposals "$@")
  [ "$got" = "$want" ] || { echo "FAIL: valorix-sheet $* -> [$got], expected [$want]"; fail=1; }
}

expect "--unite" --un
expect "--version" --v
expect "--lot" --l
expect "--remplacer --resultats" --re
expect "mg/dl mmol/l" --unite m
expect "g/l mg/dl mmol/l" --unite =
expect "mg/dl mmol/l" --unite = m
expect "Féminin" --sexe F
expect "tres-eleve" --risque t
expect "eleve faible modere tres-eleve" --risque =
expect "image vectoriel" --graphique ""
expect "--pdfa" --pd
expect "bilans.csv dossier fiche.pdf notes.txt" --import ""
expect "Masculin" --sexe = M
expect "dossier fiche.pdf" -o ""
expect "-ofiche.pdf" -ofi
expect "bilans.csv dossier" --lot ""
expect "bilans.csv dossier" --synthese ""
expect "dossier" --dossier ""
expect "" --ct ""
expect "" --nom D
exit $fail
