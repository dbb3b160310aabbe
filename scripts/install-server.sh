#!/usr/bin/env bash
# Installs the report server and its FTP drop box on a Debian 12 server, from this
# folder. Run as root:
#
#     scripts/install-server.sh [--password-file FILE] [FTP-USER]
#
# FTP-USER: default "quorvel". The FTP password every desktop installation holds is
# read from FILE (owned by root, mode 600) or, without --password-file, from standard
# input: typed at the prompt without echo, or piped in. It is never taken from the
# arguments or the environment, which the shell history and other users' "ps" see.
#
# What it does, once or again (every step can be repeated):
# - builds quorvel-server and installs it as /usr/local/bin/quorvel-server;
# - system users: "quorvel" runs the report server, "quorvel-ftp" is the identity of
#   the FTP uploads; neither can log in;
# - /srv/quorvel (root's, 0755), /srv/quorvel/httpdocs (root's, 0755) and the report
#   folder /srv/quorvel/httpdocs/quorvel (quorvel-ftp:quorvel, 2310: the uploads may
#   enter and create files, the report server may only open a file whose name it
#   knows, nobody may list it, and new files belong to the group quorvel);
# - the FTP account as a virtual user in /etc/quorvel/ftp-passwd (root's, 0600), its
#   PAM service /etc/pam.d/quorvel-ftp (deploy/vsftpd.pam), /etc/vsftpd.conf
#   (deploy/vsftpd.conf; the one it replaces is kept beside it) and the file size limit
#   of vsftpd's sessions (deploy/vsftpd.service.d/quorvel.conf);
# - the systemd unit quorvel-server.service (deploy/quorvel-server.service), on
#   127.0.0.1:8080; vsftpd and the report server enabled and (re)started;
# - the report sweep: /usr/local/lib/quorvel/sweep-reports (deploy/sweep-reports.sh)
#   run by quorvel-report-sweep.service every day (.timer) and whenever the report
#   folder changes (.path), removing reports older than 400 days and any other name.
# Then it prints the reverse proxy lines for HTTPS and the ports to open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-server"

# The installation's one set of values: the files of deploy/ name them as @SITE@,
# @REPORTS@, ... and are installed with them filled in (fill below).
site=/srv/quorvel
reports=$site/httpdocs/quorvel
config=/etc/quorvel
binary=/usr/local/bin/quorvel-server
libexec=/usr/local/lib/quorvel
units=/etc/systemd/system
server_user=quorvel
upload_user=quorvel-ftp
pam_service=quorvel-ftp
port=8080

fail() { echo "install-server: $*" >&2; exit 1; }

# fill FILE: prints FILE of deploy/ with the installation's values in place of their
# @NAMES@; a name it does not know stops the installation.
fill() {
    local filled
    filled=$(sed -e "s|@SITE@|$site|g" -e "s|@REPORTS@|$reports|g" -e "s|@CONFIG@|$config|g" \
                 -e "s|@BINARY@|$binary|g" -e "s|@LIBEXEC@|$libexec|g" -e "s|@SERVER_USER@|$server_user|g" \
                 -e "s|@UPLOAD_USER@|$upload_user|g" -e "s|@PAM_SERVICE@|$pam_service|g" -e "s|@PORT@|$port|g" \
                 "$root/deploy/$1")
    if grep -q '@[A-Z_]*@' <<<"$filled"; then fail "deploy/$1 names a value this script does not fill"; fi
    printf '%s\n' "$filled"
}
# install_filled FILE DEST MODE
install_filled() {
    local filled
    filled=$(mktemp)
    fill "$1" >"$filled"
    install -m "$3" "$filled" "$2"
    rm -f "$filled"
}

password_file=
if [ "${1:-}" = --password-file ]; then
    [ $# -ge 2 ] || fail "--password-file needs a file"
    password_file=$2
    shift 2
fi
ftp_user=${1:-quorvel}

[ "$(id -u)" -eq 0 ] || fail "run as root"
case $ftp_user in *[!A-Za-z0-9._-]*|'') fail "the FTP user name may hold only letters, digits, '.', '_' and '-'" ;; esac

# The password: from the file, which nobody but its owner may read, or from standard
# input. Only its first line counts.
ftp_password=
if [ -n "$password_file" ]; then
    [ -f "$password_file" ] || fail "$password_file is not a file"
    mode=$(stat -c %a "$password_file")
    [ "$mode" = 600 ] || [ "$mode" = 400 ] || fail "$password_file has mode $mode; make it 600 (chmod 600 $password_file)"
    [ "$(stat -c %u "$password_file")" = 0 ] || fail "$password_file must belong to root"
    IFS= read -r ftp_password <"$password_file" || [ -n "$ftp_password" ]
elif [ -t 0 ]; then
    IFS= read -r -s -p "FTP password of the desktop installations: " ftp_password || true
    echo >&2
else
    IFS= read -r ftp_password || [ -n "$ftp_password" ]
fi
[ -n "$ftp_password" ] || fail "no FTP password given: type it at the prompt, pipe it in, or use --password-file FILE"
case $ftp_password in *$'\r'*) fail "the FTP password holds a carriage return" ;; esac

"$root/scripts/packages.sh" server

cmake -S "$root" --preset server
cmake --build "$build" --parallel 2 --target quorvel-server
install -m 0755 "$build/server/quorvel-server" "$binary"

for user in "$server_user" "$upload_user"; do
    id -u "$user" >/dev/null 2>&1 ||
        useradd --system --user-group --home-dir "$site" --no-create-home --shell /usr/sbin/nologin "$user"
done

install -d -o root -g root -m 0755 "$site" "$site/httpdocs"
install -d -o "$upload_user" -g "$server_user" "$reports"
chmod 2310 "$reports"

install -d -o root -g root -m 0755 "$config"
hash=$(printf '%s' "$ftp_password" | openssl passwd -6 -stdin)
unset ftp_password
(umask 077 && printf '%s:%s\n' "$ftp_user" "$hash" >"$config/ftp-passwd.new")
mv "$config/ftp-passwd.new" "$config/ftp-passwd"
install_filled vsftpd.pam "/etc/pam.d/$pam_service" 0644

if [ -f /etc/vsftpd.conf ] && ! cmp -s /etc/vsftpd.conf <(fill vsftpd.conf); then
    cp -p /etc/vsftpd.conf "/etc/vsftpd.conf.before-quorvel.$(date +%Y%m%d%H%M%S)"
fi
install_filled vsftpd.conf /etc/vsftpd.conf 0644
install -d -m 0755 "$units/vsftpd.service.d"
install_filled vsftpd.service.d/quorvel.conf "$units/vsftpd.service.d/quorvel.conf" 0644
install_filled quorvel-server.service "$units/quorvel-server.service" 0644
install -d -o root -g root -m 0755 "$libexec"
install -m 0755 "$root/deploy/sweep-reports.sh" "$libexec/sweep-reports"
for unit in quorvel-report-sweep.service quorvel-report-sweep.timer quorvel-report-sweep.path; do
    install_filled "$unit" "$units/$unit" 0644
done

if [ -d /run/systemd/system ]; then
    systemctl daemon-reload
    systemctl enable vsftpd quorvel-server quorvel-report-sweep.timer quorvel-report-sweep.path
    systemctl restart vsftpd quorvel-server quorvel-report-sweep.timer quorvel-report-sweep.path
else
    echo "install-server: systemd is not running; start vsftpd, quorvel-server and the report sweep" \
         "(quorvel-report-sweep.timer and .path) yourself, vsftpd with a file size limit of 16 MiB" >&2
fi

cat <<EOF

Installed. The report server answers on http://127.0.0.1:$port/ and vsftpd on port 21
(user "$ftp_user"), storing into $reports.

Make it reachable over HTTPS by adding to the web server's HTTPS site
(its address is the desktop program's SiteBaseUrl):

  nginx:   location /quorvel { proxy_pass http://127.0.0.1:$port; }
  Apache:  ProxyPass "/quorvel" "http://127.0.0.1:$port/quorvel"   (a2enmod proxy_http)

Open TCP ports 21 and 40000-40049 (passive data connections) in the firewall; behind
NAT, set pasv_address in /etc/vsftpd.conf. The desktop program's settings:
[ftp] Host=<this server's name>, Username=$ftp_user, Password=<the password you gave>.

Reports are kept 400 days (systemctl edit quorvel-report-sweep.service to change it).
What uploads may store in total is bounded only by the free space of $site;
put $reports on a filesystem of its own to bound it (README).
EOF
