#!/usr/bin/env bash
# kaltro-dev-install: the archive version it writes, the options it refuses, and what it
# does with files that are already there.
source "$(dirname "$0")/lib.sh"

version_of() {
  query "$1" "SELECT VERSIONE_ARCHIVI FROM MVER00;"
}

# options | expected VERSIONE_ARCHIVI
while IFS='|' read -r options expected; do
  dir="$scratch/v$RANDOM$RANDOM"
  # shellcheck disable=SC2086
  install "$dir" $options
  expect_eq "version with '$options'" "$expected" "$(version_of "$dir/Kaltro.fdb")"
done <<'CASES'
|141
--archive-version 94|94
--archive-version 95|95
--archive-version=137|137
--archive-version 0|0
--archive-version 007|7
CASES

# A multi-company template carries the version into every restored company.
install "$scratch/multi" --multi-company --archive-version 120
restore_template "$scratch/multi/Kaltro.fbk" "$scratch/multi/Kaltro_A.fdb" ||
  fail "Kaltro.fbk could not be restored"
expect_eq "version of a restored company" 120 "$(version_of "$scratch/multi/Kaltro_A.fdb")"
[ ! -e "$scratch/multi/Kaltro.fdb" ] || fail "a multi-company installation made Kaltro.fdb"

# Refused: nothing is created.
for options in "--archive-version" "--archive-version 1a" "--archive-version -5" \
               "--archive-version 9999999999" "--archive-version 1;DROP" "--unknown"; do
  dir="$scratch/refused$RANDOM$RANDOM"
  # shellcheck disable=SC2086
  if "$install_script" "$dir" $options >/dev/null 2>&1; then
    fail "'$options' was accepted"
  fi
  [ ! -e "$dir/Kaltro.fdb" ] || fail "'$options' left $dir/Kaltro.fdb behind"
done
if "$install_script" >/dev/null 2>&1; then fail "no folder was accepted"; fi

# An existing installation is refused and left as it was; --replace replaces it.
install "$scratch/existing" --archive-version 100
if "$install_script" "$scratch/existing" --archive-version 50 >"$scratch/out" 2>&1; then
  fail "an existing Kaltro.fdb was overwritten without --replace"
fi
grep -q "Kaltro.fdb" "$scratch/out" || fail "the refusal does not name the existing file"
expect_eq "refused install keeps the old database" 100 "$(version_of "$scratch/existing/Kaltro.fdb")"
install "$scratch/existing" --archive-version 50 --replace
expect_eq "replaced database" 50 "$(version_of "$scratch/existing/Kaltro.fdb")"
[ -z "$(ls -A "$scratch/existing" | grep -v '^Kaltro.fdb$')" ] ||
  fail "the install left work files behind: $(ls -A "$scratch/existing")"

install "$scratch/existing_multi" --multi-company
if "$install_script" "$scratch/existing_multi" --multi-company >/dev/null 2>&1; then
  fail "an existing multi-company installation was overwritten without --replace"
fi

# It says where the files are.
install "$scratch/told" --multi-company
grep -qF "$scratch/told/Aziende.fdb" "$scratch/install.log" || fail "Aziende.fdb path not printed"
grep -qF "$scratch/told/Kaltro.fbk" "$scratch/install.log" || fail "Kaltro.fbk path not printed"
if grep -qiF "$ISC_PASSWORD" "$scratch/install.log"; then fail "the password was printed"; fi

# Folders whose names need care in SQL text; a colon would make Firebird look for a server.
install "$scratch/l'archivio di Forlì"
expect_eq "folder with a quote" 141 "$(version_of "$scratch/l'archivio di Forlì/Kaltro.fdb")"
if "$install_script" "$scratch/c:d" >/dev/null 2>&1; then fail "a folder with ':' was accepted"; fi

finish
