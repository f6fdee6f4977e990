#!/usr/bin/env bash
# Installs what the build needs, builds the application and starts it.
# With --sample it first starts the sample ERP server on a free port and runs the application with
# data and settings of its own, holding the one company "Demo" on that server (PIN 1234); the server
# stops when the application exits. ORVANE_SAMPLE_LOG=<file> has the server write every request it
# takes to that file.
# It builds into build-run/ (RelWithDebInfo), apart from the tests' build/ (Debug), so that switching
# between the two rebuilds nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

sample=false
if [ "${1:-}" = "--sample" ]; then
  sample=true
  shift
fi

bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
build="${BUILD_DIR:-$root/build-run}"
targets=(orvane-mobile)
$sample && targets+=(orvane-sample-erp)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Nessun display disponibile: avviare una sessione grafica oppure usare Xvfb, per esempio:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' scripts/run.sh" >&2
  exit 1
fi
if ! $sample; then
  exec "$build/src/app/orvane-mobile" "$@"
fi

data="$(mktemp -d -t orvane-sample.XXXXXX)"
echo "Cartella dei dati della prova: $data (i PDF stampati in $data/tmp)"
settings="$data/config/orvane-mobile.ini"
server_options=(--settings "$settings" --pin 1234)
if [ -n "${ORVANE_SAMPLE_LOG:-}" ]; then
  server_options+=(--log "$ORVANE_SAMPLE_LOG")
fi
"$build/tests/orvane-sample-erp" "${server_options[@]}" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$data"' EXIT
until [ -f "$settings" ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "Il server ERP di esempio non si è avviato" >&2
    exit 1
  fi
  sleep 0.2
done
ORVANE_MOBILE_ROOT="$data" "$build/src/app/orvane-mobile" "$@"
