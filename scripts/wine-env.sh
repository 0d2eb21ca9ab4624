# Sourced by every script that runs Wine for the project: the environment a
# Wine run gets, whatever the host has.
#   WINEPREFIX       the prefix (default: <repo>/build/wineprefix)
#   WINEDEBUG        quiet unless asked otherwise
#   WINEDLLOVERRIDES no Mono or Gecko: they cannot be downloaded here and
#                    nothing needs them
#   LC_ALL           one locale on every machine: Wine takes its language
#                    (the message boxes' buttons) and code page from it
#   FONTCONFIG_FILE  the prefix's own font configuration (written by
#                    wine-prefix.sh): Wine sees the prefix's fonts and those
#                    the configuration names, never the host's others, so a
#                    window looks the same on every machine.
: "${ROOT:?wine-env.sh needs ROOT, the repository}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export FONTCONFIG_FILE="$WINEPREFIX/fonts.conf"
export LC_ALL=C.UTF-8
unset LANGUAGE
