# Sourced by scripts that need a PostgreSQL server of their own: start_throwaway_pg starts a fresh
# PostgreSQL 15 cluster on a free port and stops and removes it when the calling script exits. Afterwards
# pgbin, workdir (the socket folder) and port are set.

pgbin=/usr/lib/postgresql/15/bin

start_throwaway_pg() {
  workdir=$(mktemp -d /tmp/depotrix-pg.XXXXXX)
  runas=()
  if [[ $(id -u) -eq 0 ]]; then
    # initdb refuses to run as root: the cluster belongs to the unprivileged postgres account.
    chown postgres: "$workdir"
    runas=(runuser -u postgres --)
  fi
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
  trap stop_throwaway_pg EXIT

  # The socket trusts its users; TCP asks for passwords, so login checks can be tested over 127.0.0.1.
  python3 -c 'import secrets; print(secrets.token_hex(16))' >"$workdir/pwfile"
  [[ ${#runas[@]} -eq 0 ]] || chown postgres: "$workdir/pwfile"
  "${runas[@]}" "$pgbin/initdb" -D "$workdir/data" -U depotrix --auth-local=trust --auth-host=scram-sha-256 \
    --pwfile="$workdir/pwfile" -E UTF8 --locale=C >"$workdir/initdb.log" 2>&1 \
    || { cat "$workdir/initdb.log"; exit 1; }
  "${runas[@]}" "$pgbin/pg_ctl" -D "$workdir/data" -l "$workdir/server.log" -w \
    -o "-k $workdir -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null \
    || { cat "$workdir/server.log"; exit 1; }
}

stop_throwaway_pg() {
  "${runas[@]}" "$pgbin/pg_ctl" -D "$workdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$workdir"
}
