#!/usr/bin/env bash
# Installs the report server and its FTP drop box on a Debian 12 server, from this
# folder. Run as root:
#
#     QUORVEL_FTP_PASSWORD='the password every desktop installation holds' \
#         scripts/install-server.sh [FTP-USER]      (FTP-USER: default "quorvel")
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
#   PAM service /etc/pam.d/quorvel-ftp (server/vsftpd.pam), and /etc/vsftpd.conf
#   (server/vsftpd.conf; the one it replaces is kept beside it);
# - the systemd unit quorvel-server.service (server/quorvel-server.service), on
#   127.0.0.1:8080; vsftpd and the report server enabled and (re)started.
# Then it prints the reverse proxy lines for HTTPS and the ports to open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-server"

# These paths are also written in server/vsftpd.conf, server/vsftpd.pam and
# server/quorvel-server.service; change them there too.
site=/srv/quorvel
reports=$site/httpdocs/quorvel
config=/etc/quorvel
binary=/usr/local/bin/quorvel-server
server_user=quorvel
upload_user=quorvel-ftp
ftp_user=${1:-quorvel}

fail() { echo "install-server: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "run as root"
[ -n "${QUORVEL_FTP_PASSWORD:-}" ] || fail "set QUORVEL_FTP_PASSWORD to the FTP password of the desktop installations"
case $ftp_user in *[!A-Za-z0-9._-]*|'') fail "the FTP user name may hold only letters, digits, '.', '_' and '-'" ;; esac

"$root/scripts/packages.sh" server

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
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
hash=$(printf '%s' "$QUORVEL_FTP_PASSWORD" | openssl passwd -6 -stdin)
(umask 077 && printf '%s:%s\n' "$ftp_user" "$hash" >"$config/ftp-passwd.new")
mv "$config/ftp-passwd.new" "$config/ftp-passwd"
install -m 0644 "$root/server/vsftpd.pam" /etc/pam.d/quorvel-ftp

if [ -f /etc/vsftpd.conf ] && ! cmp -s /etc/vsftpd.conf "$root/server/vsftpd.conf"; then
    cp -p /etc/vsftpd.conf "/etc/vsftpd.conf.before-quorvel.$(date +%Y%m%d%H%M%S)"
fi
install -m 0644 "$root/server/vsftpd.conf" /etc/vsftpd.conf
install -m 0644 "$root/server/quorvel-server.service" /etc/systemd/system/quorvel-server.service

if [ -d /run/systemd/system ]; then
    systemctl daemon-reload
    systemctl enable vsftpd quorvel-server
    systemctl restart vsftpd quorvel-server
else
    echo "install-server: systemd is not running; start vsftpd and quorvel-server yourself" >&2
fi

cat <<EOF

Installed. The report server answers on http://127.0.0.1:8080/ and vsftpd on port 21
(user "$ftp_user"), storing into $reports.

Make it reachable over HTTPS by adding to the web server's HTTPS site
(its address is the desktop program's SiteBaseUrl):

  nginx:   location /quorvel { proxy_pass http://127.0.0.1:8080; }
  Apache:  ProxyPass "/quorvel" "http://127.0.0.1:8080/quorvel"   (a2enmod proxy_http)

Open TCP ports 21 and 40000-40049 (passive data connections) in the firewall; behind
NAT, set pasv_address in /etc/vsftpd.conf. The desktop program's settings:
[ftp] Host=<this server's name>, Username=$ftp_user, Password=<QUORVEL_FTP_PASSWORD>.
EOF
