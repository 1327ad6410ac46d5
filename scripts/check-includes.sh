#!/usr/bin/env bash
# Checks which headers each part of the source may include:
# - no widget includes a page header (src/widgets never reaches src/pages);
# - no page includes an application or main-component header (src/pages
#   never reaches src/app or src/editor: what a page uses of them, such as
#   the control-binding registry, is an interface below the pages);
# - no library file includes an application or main-component header
#   (src/library never reaches src/app or src/editor);
# - no display-free file includes a display header: every file under
#   src/protocol and tests/protocol includes only files of those two folders
#   and of JUCE only juce_core and juce_events.
# Prints each offending line and fails when there is one.
#
#   scripts/check-includes.sh [SOURCE_ROOT]     default: the checkout
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
status=0

complain() { echo "$1: $2"; status=1; }

forbid() { # folder, pattern of an included path, what the rule says
    while IFS= read -r line; do
        complain "$line" "$3"
    done < <(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)" "$1")
}

forbid src/widgets 'pages/' "a widget includes a page header"
forbid src/pages 'app/|editor/' "a page includes an application header"
forbid src/library 'app/|editor/' "a library file includes an application header"

for folder in src/protocol tests/protocol; do
    while IFS= read -r -d '' file; do
        while IFS= read -r entry; do
            number=${entry%%:*}
            text=${entry#*:}
            if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
                included=${BASH_REMATCH[1]}
                [[ -f src/protocol/$included || -f tests/protocol/$included || -f $(dirname "$file")/$included ]] \
                    || complain "$file:$number:$text" "a display-free file includes a header from outside the display-free folders"
            elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<(juce_[a-z_]+)/ ]]; then
                module=${BASH_REMATCH[1]}
                [[ $module == juce_core || $module == juce_events ]] \
                    || complain "$file:$number:$text" "a display-free file includes a JUCE module beyond core and events"
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

[ $status -eq 0 ] && echo "Includes keep their folders apart."
exit $status
