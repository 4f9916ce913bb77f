#!/usr/bin/env bash
# Writes a CSV of lipid panels for valorix-sheet --lot, the same file for the
# same arguments:
#   bench/batch/make-panels.sh ROWS FILE.csv [SEED] [NAMES]
# French spreadsheet form: ";" between fields, a byte order mark, CR LF line
# ends; every value accepted, names varied so that few rows share a file
# name, some of them quoted as a spreadsheet quotes them. NAMES "embedded"
# takes surnames that Windows-1252 cannot hold (Polish, Czech, Romanian,
# Turkish, Vietnamese, Greek, Cyrillic), so that every sheet prints one in
# the embedded font; the other columns are the same as with plain names.
set -euo pipefail
rows=${1:?ROWS}; out=${2:?FILE.csv}; seed=${3:-16}; names=${4:-plain}
plain="Martin Bernard Dubois Thomas Robert Richard Petit Durand Leroy Moreau Simon Laurent Lefèvre Michel Garcia David Bertrand Roux Vincent Fournier Morel Girard André Mercier Dupont Lambert Bonnet François Martinez Legrand"
embedded="Łukasiewicz Wałęsa Dvořák Kowalczyk-Łoś Ştefănescu Şahin Yılmaz Nguyễn Trần Παπαδόπουλος Ωρολογάς Иванова Смирнов Čapek Růžička Brzęczyszczykiewicz Gałązka Ionescu-Țepeș Öztürk-Ağaoğlu Phạm Lê-Hoàng-Vũ Οικονόμου Ёлкина Кузнецов Šťastný Żółkiewski Mickiewicz-Łęcka Ăncuța Ğündüz Đặng"
case "$names" in
  plain) surnames=$plain ;;
  embedded) surnames=$embedded ;;
  *) echo "make-panels: NAMES is plain or embedded" >&2; exit 2 ;;
esac
LC_ALL=C awk -v rows="$rows" -v seed="$seed" -v surnames="$surnames" 'BEGIN {
    srand(seed)
    split(surnames, nom, " ")
    split("Marie Jean Anaïs Pierre Hélène Luc Camille Éric Chloé Louis Léa Hugo Inès Paul Zoé Jules Emma Noé Alice Théo", prenom, " ")
    printf "\xEF\xBB\xBFNom;Prénom;Naissance;Sexe;Examen;CT;HDL;TG;ApoB\r\n"
    for (i = 1; i <= rows; i++) {
        n = nom[int(rand() * 30) + 1]; p = prenom[int(rand() * 20) + 1]
        # A number keeps the names apart, as record numbers do in exports.
        n = n " " i
        if (i % 10 == 0) n = "\"" n "; dit \"\"" p "\"\"\""
        sexe = rand() < 0.5 ? "Masculin" : "Féminin"
        naissance = sprintf("%02d/%02d/%04d", int(rand() * 28) + 1, int(rand() * 12) + 1, 1930 + int(rand() * 70))
        ct = 1.2 + rand() * 2.8; hdl = 0.3 + rand() * 0.7; tg = 0.4 + rand() * 4; apob = 0.5 + rand() * 1.2
        line = sprintf("%s;%s;%s;%s;15/12/2025;%.2f;%.2f;%.2f;%.2f", n, p, naissance, sexe, ct, hdl, tg, apob)
        gsub(/\./, ",", line)
        printf "%s\r\n", line
    }
}' > "$out"
