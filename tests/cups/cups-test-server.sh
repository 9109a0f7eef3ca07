#!/usr/bin/env bash
# A private CUPS daemon for the tests: its own configuration, spool, logs and socket in one
# folder, one cups-pdf queue added with lpadmin. Nothing of the machine's CUPS is changed.
#
#   cups-test-server.sh start DIR   starts the daemon (an old one of DIR is stopped first)
#   cups-test-server.sh stop DIR    stops it
#
# "start" always exits 0: it writes DIR/status, "ok" when the daemon runs and the queue is
# there, else the reason, and the tests that need the daemon skip with that reason.
# The test programs find the daemon through CUPS_SERVER=DIR/cups.sock and keep the user's
# saved options in DIR (CUPS_SERVERROOT, HOME) so that no test writes the machine's defaults.
set -u

queue="kvtest-pdf"
description="KV Test PDF Printer"
location="Test Lab, Room 14"

cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
    echo "usage: $0 start|stop DIR" >&2
    exit 2
fi

# cupsd wants absolute paths.
mkdir -p "$dir" && dir="$(cd "$dir" && pwd)"

# cups-pdf reads the configuration of a queue whose device is cups-pdf:/NAME from
# /etc/cups/cups-pdf-NAME.conf: the daemon's queue gets one of its own that sends the PDF files
# into DIR/pdf; it is removed again when the daemon stops.
pdf_instance="kvtest-$(printf '%s' "$dir" | cksum | cut -d' ' -f1)"
pdf_conf="/etc/cups/cups-pdf-$pdf_instance.conf"

stop_daemon() {
    rm -f "$pdf_conf"
    if [ -f "$dir/cupsd.pid" ]; then
        local pid
        pid="$(cat "$dir/cupsd.pid")"
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            for _ in $(seq 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
        fi
        rm -f "$dir/cupsd.pid"
    fi
}

fail() {
    echo "$1" >"$dir/status"
    echo "cups-test-server: $1" >&2
    stop_daemon
    exit 0
}

case "$cmd" in
stop)
    stop_daemon
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

mkdir -p "$dir"
stop_daemon
rm -rf "$dir/etc" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" "$dir/home" "$dir/pdf"
rm -f "$dir/status" "$dir/cups.sock" "$dir/pdf-output"
mkdir -p "$dir/etc/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" "$dir/home" "$dir/pdf"
chmod 755 "$dir" "$dir/etc" "$dir/pdf"
chmod 1777 "$dir/tmp"
echo "starting" >"$dir/status"

cupsd_bin="$(command -v cupsd || echo /usr/sbin/cupsd)"
[ -x "$cupsd_bin" ] || fail "cupsd is not installed (Debian package cups-daemon)"
lpadmin_bin="$(command -v lpadmin || echo /usr/sbin/lpadmin)"
[ -x "$lpadmin_bin" ] || fail "lpadmin is not installed (Debian package cups-client)"
ppd=""
for candidate in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd; do
    [ -f "$candidate" ] && ppd="$candidate" && break
done
[ -n "$ppd" ] || fail "the cups-pdf PPD is not installed (Debian package printer-driver-cups-pdf)"
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the cups-pdf backend is not installed (printer-driver-cups-pdf)"

user="$(id -un)"
group="$(id -gn)"
cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup $group
FileDevice Yes
CONF
if [ "$(id -u)" -eq 0 ]; then
    echo "User lp" >>"$dir/etc/cups-files.conf"
    echo "Group lp" >>"$dir/etc/cups-files.conf"
fi
cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
MaxJobs 20
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
# The client side (lpadmin, libcups in the tests) reads client.conf from CUPS_SERVERROOT.
echo "ServerName $dir/cups.sock" >"$dir/etc/client.conf"

export CUPS_SERVER="$dir/cups.sock"
export CUPS_SERVERROOT="$dir/etc"
export HOME="$dir/home"

"$cupsd_bin" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
pid=$!
echo "$pid" >"$dir/cupsd.pid"
for _ in $(seq 100); do
    [ -S "$dir/cups.sock" ] && break
    kill -0 "$pid" 2>/dev/null || fail "cupsd did not start: $(tail -n 3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')"
    sleep 0.1
done
[ -S "$dir/cups.sock" ] || fail "cupsd did not open its socket within 10 s"

device_uri="cups-pdf:/"
if [ -d /etc/cups ] && [ -w /etc/cups ]; then
    printf 'Out %s\nAnonDirName %s\nLog %s\nUserUMask 0022\n' "$dir/pdf" "$dir/pdf" "$dir/log" >"$pdf_conf"
    device_uri="cups-pdf:/$pdf_instance"
    echo "$dir/pdf" >"$dir/pdf-output"
fi
if ! timeout 30 "$lpadmin_bin" -p "$queue" -E -v "$device_uri" -P "$ppd" -D "$description" -L "$location" \
    -o printer-is-shared=false >"$dir/log/lpadmin.out" 2>&1; then
    fail "lpadmin could not add the queue: $(tr '\n' ' ' <"$dir/log/lpadmin.out")"
fi
# A second queue over a small PPD of groups, subgroups and options, printing to nowhere.
fixture_ppd="$(dirname "$0")/kvtest-fixture.ppd"
if ! timeout 30 "$lpadmin_bin" -p kvtest-fixture -E -v "file:///dev/null" -P "$fixture_ppd" \
    -D "KV Test Fixture" -L "Nowhere" >>"$dir/log/lpadmin.out" 2>&1; then
    fail "lpadmin could not add the fixture queue: $(tr '\n' ' ' <"$dir/log/lpadmin.out")"
fi
timeout 30 "$lpadmin_bin" -d "$queue" >>"$dir/log/lpadmin.out" 2>&1 || true
echo "ok" >"$dir/status"
echo "cups-test-server: daemon $pid on $dir/cups.sock, queue $queue"
exit 0
