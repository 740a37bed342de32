#!/usr/bin/env bash
# A real package registry on 127.0.0.1 for the registry-login tests: the Verdaccio pinned in
# tools/registry-server/package-lock.json, installed with npm (integrity-checked, no install scripts) into a
# cache folder outside the source tree, run with a throw-away configuration (storage and password file in a
# temporary folder, no uplinks) on a free port.
#
#   eval "$(tools/registry-server.sh start)"   # sets TETHER_TEST_REGISTRY (the URL) and what stop needs
#   tools/registry-server.sh stop              # stops it by its process id and removes the folder
#
# start prints nothing and returns 0 when the registry cannot run (no npm, no network for the first
# install): the tests that need it are then skipped and say why.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

warn() { echo "registry-server: $*" >&2; }

start() {
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    # shellcheck source=tools/setup.sh
    source "$here/setup.sh" >/dev/null 2>&1 || true
    tether_install "${TETHER_REGISTRY_PACKAGES[@]}" >&2 || true
  fi
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    warn "node and npm are not available; registry tests will be skipped"
    return 0
  fi
  local lock="$here/registry-server/package-lock.json"
  local key
  key=$(sha256sum "$lock" | cut -c1-16)
  local cache="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/tether/verdaccio-$key"
  if [ ! -f "$cache/.installed" ]; then
    warn "installing the pinned Verdaccio into $cache"
    rm -rf "$cache"
    mkdir -p "$cache"
    cp "$here/registry-server/package.json" "$lock" "$cache/"
    if ! (cd "$cache" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2); then
      warn "npm could not install Verdaccio; registry tests will be skipped"
      rm -rf "$cache"
      return 0
    fi
    touch "$cache/.installed"
  fi

  local dir port
  dir=$(mktemp -d "${TMPDIR:-/tmp}/tether-registry-XXXXXX")
  port=$(node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
  cat >"$dir/config.yaml" <<YAML
storage: $dir/storage
auth:
  htpasswd:
    file: $dir/htpasswd
uplinks: {}
packages:
  '**':
    access: \$all
    publish: \$authenticated
web:
  enable: false
log: { type: stdout, format: pretty, level: warn }
YAML
  "$cache/node_modules/.bin/verdaccio" --config "$dir/config.yaml" --listen "127.0.0.1:$port" \
    >"$dir/verdaccio.log" 2>&1 </dev/null &
  local pid=$!
  local url="http://127.0.0.1:$port"
  local up=0
  for _ in $(seq 300); do
    if node -e 'require("http").get(process.argv[1]+"/-/ping",r=>process.exit(r.statusCode===200?0:1)).on("error",()=>process.exit(1))' "$url"; then
      up=1
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$up" != 1 ]; then
    warn "Verdaccio did not start; registry tests will be skipped. Its log:"
    tail -n 20 "$dir/verdaccio.log" >&2
    kill "$pid" 2>/dev/null
    rm -rf "$dir"
    return 0
  fi
  warn "Verdaccio $(node -p 'require(process.argv[1]).version' "$cache/node_modules/verdaccio/package.json") on $url (pid $pid)"
  echo "export TETHER_TEST_REGISTRY=$url TETHER_REGISTRY_PID=$pid TETHER_REGISTRY_DIR=$dir"
}

stop() {
  local pid="${TETHER_REGISTRY_PID:-}" dir="${TETHER_REGISTRY_DIR:-}"
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  fi
  case "$dir" in
    "${TMPDIR:-/tmp}"/tether-registry-*) rm -rf "$dir" ;;
  esac
  return 0
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
