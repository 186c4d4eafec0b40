#!/usr/bin/env bash
# A local web server for the network tests: Debian's nginx, run as the
# current user on a free loopback port, everything (configuration, files,
# pid, logs, temporary folders) in <state-dir>.
#   nginx-fixture.sh setup <state-dir>     # writes <state-dir>/port
#   nginx-fixture.sh cleanup <state-dir>   # stops it by its pid
# Served below http://127.0.0.1:<port>/:
#   files/   plain files: plain.bin (1 MB), text.txt (with text.txt.gz
#            beside it for gzip_static), broken.txt (its .gz cut short);
#            ranges and Last-Modified/304 as nginx does
#   slow/    the same files at 256 KB/s, for cancelling
#   redirect/plain.bin (302) and moved/plain.bin (301) to files/plain.bin
#   error    500 with an error page; files/missing.bin is a 404
#   nolm     a short body without Last-Modified
#   echo     the request's method and headers: "method|X-Probe|Content-Type|
#            Content-Length|Accept-Encoding|Range|If-Modified-Since"
set -euo pipefail
cmd="$1"; state="$(mkdir -p "$2" && cd "$2" && pwd)"
nginx="${VL_NGINX:-/usr/sbin/nginx}"

stop() {
  if [ -f "$state/nginx.pid" ]; then
    pid="$(cat "$state/nginx.pid")"
    if kill "$pid" 2>/dev/null; then
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    rm -f "$state/nginx.pid"
  fi
}

make_files() {
  local www="$state/www"
  rm -rf "$www"
  mkdir -p "$www/files"
  # 1 MB of bytes of every value, so a lost or doubled byte shows.
  head -c 1048576 /dev/urandom >"$www/files/plain.bin"
  for i in $(seq 1 4000); do
    printf 'Line %05d of the text that the loader receives gzip-encoded.\n' "$i"
  done >"$www/files/text.txt"
  gzip -9 -k -n -f "$www/files/text.txt"
  # A compressed copy cut short: decoding must fail, not end quietly.
  cp "$www/files/text.txt" "$www/files/broken.txt"
  gzip -9 -c -n "$www/files/text.txt" | head -c 3000 >"$www/files/broken.txt.gz"
  # A fixed modification time, so Last-Modified is known.
  touch -d '2024-03-05 06:07:08 UTC' "$www/files/"*
}

write_config() {
  local port="$1" user_line=""
  # nginx started by root would hand its workers to "nobody", who may not
  # read the build tree.
  if [ "$(id -u)" -eq 0 ]; then user_line="user $(id -un) $(id -gn);"; fi
  mkdir -p "$state/logs" "$state/temp"
  cat >"$state/nginx.conf" <<CONF
$user_line
daemon on;
worker_processes 1;
pid $state/nginx.pid;
error_log $state/logs/error.log warn;
events { worker_connections 256; }
http {
  access_log $state/logs/access.log;
  client_body_temp_path $state/temp/body;
  proxy_temp_path $state/temp/proxy;
  fastcgi_temp_path $state/temp/fastcgi;
  uwsgi_temp_path $state/temp/uwsgi;
  scgi_temp_path $state/temp/scgi;
  default_type application/octet-stream;
  sendfile on;
  server {
    listen 127.0.0.1:$port;
    root $state/www;
    location /files/ { gzip_static on; }
    location /slow/ { alias $state/www/files/; limit_rate 256k; }
    location /redirect/ { return 302 /files/plain.bin; }
    location /moved/ { return 301 /files/plain.bin; }
    location = /error { return 500 "server error page\n"; }
    location = /nolm { default_type text/plain; return 200 "a body without Last-Modified\n"; }
    location = /echo {
      default_type text/plain;
      return 200 "\$request_method|\$http_x_probe|\$content_type|\$content_length|\$http_accept_encoding|\$http_range|\$http_if_modified_since";
    }
  }
}
CONF
}

case "$cmd" in
  setup)
    stop
    make_files
    # A free port: try random ones until nginx binds one.
    for _ in $(seq 1 20); do
      port=$((20000 + RANDOM % 40000))
      write_config "$port"
      if "$nginx" -p "$state" -c "$state/nginx.conf" -e "$state/logs/error.log" 2>>"$state/logs/start.log"; then
        for _ in $(seq 1 50); do
          [ -s "$state/nginx.pid" ] && break
          sleep 0.1
        done
        echo "$port" >"$state/port"
        echo "nginx-fixture: http://127.0.0.1:$port/ (pid $(cat "$state/nginx.pid"))"
        exit 0
      fi
    done
    echo "nginx-fixture: nginx did not start; see $state/logs" >&2
    cat "$state/logs/start.log" >&2 || true
    exit 1
    ;;
  cleanup)
    stop
    ;;
  *)
    echo "usage: nginx-fixture.sh setup|cleanup <state-dir>" >&2
    exit 2
    ;;
esac
