#!/usr/bin/env bash
# Installs the report server and its FTP drop box on a Debian 12 server, from this
# folder. Run as root:
#
#     scripts/install-server.sh [--password-file FILE] [--certificate CERT --key KEY]
#                               [--host NAME] [FTP-USER]
#
# FTP-USER: default "quorvel". CERT and KEY: the site's certificate (its whole chain)
# and key, PEM, such as Let's Encrypt's fullchain.pem and privkey.pem; without them a
# certificate is made for NAME (default: this machine's full host name), signed by
# itself, and its key's digest printed for the desktop program's CertificatePins. The
# FTP password every desktop installation holds is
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
#   (deploy/vsftpd.conf, TLS required; the one it replaces is kept beside it) and the
#   file size limit of vsftpd's sessions (deploy/vsftpd.service.d/quorvel.conf);
# - TLS: the given certificate (with a certbot deploy hook that restarts vsftpd on
#   renewal, when it is Let's Encrypt's), or one made in /etc/quorvel/tls/ (kept when
#   it is there already, so the pin the installations hold stays right);
# - the systemd unit quorvel-server.service (deploy/quorvel-server.service), on
#   127.0.0.1:8080; vsftpd and the report server enabled and (re)started;
# - the report sweep: /usr/local/lib/quorvel/sweep-reports (deploy/sweep-reports.sh)
#   run by quorvel-report-sweep.service every day (.timer) and whenever the report
#   folder changes (.path), removing reports older than 400 days and any other name.
# Then it prints the reverse proxy lines for HTTPS and the ports to open.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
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
# vsftpd's passive data connections, a fixed range to open in the firewall.
passive_min_port=40000
passive_max_port=40049
tls_folder=$config/tls
# A made certificate's life: the installations pin its key, so it is not replaced often.
made_certificate_days=3650

fail() { echo "install-server: $*" >&2; exit 1; }

# fill FILE: prints FILE of deploy/ with the installation's values in place of their
# @NAMES@; a name it does not know stops the installation.
fill() {
    local filled
    filled=$(sed -e "s|@SITE@|$site|g" -e "s|@REPORTS@|$reports|g" -e "s|@CONFIG@|$config|g" \
                 -e "s|@BINARY@|$binary|g" -e "s|@LIBEXEC@|$libexec|g" -e "s|@SERVER_USER@|$server_user|g" \
                 -e "s|@UPLOAD_USER@|$upload_user|g" -e "s|@PAM_SERVICE@|$pam_service|g" -e "s|@PORT@|$port|g" \
                 -e "s|@TLS_CERTIFICATE@|$tls_certificate|g" -e "s|@TLS_KEY@|$tls_key|g" \
                 -e "s|@PASSIVE_MIN_PORT@|$passive_min_port|g" -e "s|@PASSIVE_MAX_PORT@|$passive_max_port|g" \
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

password_file= tls_certificate= tls_key= host=
while [ $# -gt 0 ]; do
    case $1 in
        --password-file|--certificate|--key|--host)
            [ $# -ge 2 ] || fail "$1 needs a value"
            case $1 in
                --password-file) password_file=$2 ;;
                --certificate) tls_certificate=$2 ;;
                --key) tls_key=$2 ;;
                --host) host=$2 ;;
            esac
            shift 2 ;;
        --*) fail "unknown option $1" ;;
        *) break ;;
    esac
done
ftp_user=${1:-quorvel}
if { [ -n "$tls_certificate" ] && [ -z "$tls_key" ]; } || { [ -z "$tls_certificate" ] && [ -n "$tls_key" ]; }; then
    fail "--certificate and --key go together"
fi
host=${host:-$(hostname -f 2>/dev/null || hostname)}
case $host in *[!A-Za-z0-9.-]*|'') fail "the host name may hold only letters, digits, '.' and '-'" ;; esac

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

# TLS: the site's certificate, or one made here once and kept.
pin_to_print=
if [ -n "$tls_certificate" ]; then
    [ -r "$tls_certificate" ] && [ -r "$tls_key" ] || fail "cannot read $tls_certificate or $tls_key"
    openssl x509 -in "$tls_certificate" -noout -checkend 0 >/dev/null || fail "$tls_certificate has expired"
    tls_certificate=$(realpath -s "$tls_certificate") tls_key=$(realpath -s "$tls_key")
    # vsftpd reads its certificate only when it starts: certbot restarts it after a renewal.
    if [[ $tls_certificate == /etc/letsencrypt/live/* ]]; then
        install -d -m 0755 /etc/letsencrypt/renewal-hooks/deploy
        printf '#!/bin/sh\n# Installed by Quorvel: vsftpd reads its certificate only at start.\nsystemctl restart vsftpd\n' \
            >/etc/letsencrypt/renewal-hooks/deploy/quorvel-vsftpd
        chmod 0755 /etc/letsencrypt/renewal-hooks/deploy/quorvel-vsftpd
    fi
else
    install -d -o root -g root -m 0700 "$tls_folder"
    tls_certificate=$tls_folder/vsftpd.pem tls_key=$tls_folder/vsftpd.key
    if [ ! -f "$tls_certificate" ] || [ ! -f "$tls_key" ]; then
        (umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
            -days "$made_certificate_days" -subj "/CN=$host" -addext "subjectAltName=DNS:$host" \
            -keyout "$tls_key" -out "$tls_certificate" 2>/dev/null) || fail "cannot make a certificate for $host"
    fi
    pin_to_print=$(openssl x509 -in "$tls_certificate" -pubkey -noout | openssl pkey -pubin -outform der |
        openssl dgst -sha256 -binary | base64)
fi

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

Make it reachable over HTTPS by adding to the web server's HTTPS site (its address
is the desktop program's SiteBaseUrl). A report's address is the key to it, so the
lines keep those addresses out of the access log, and the site is HTTPS only (HSTS):

  nginx, in the HTTPS server block:
    add_header Strict-Transport-Security "max-age=31536000" always;
    location /quorvel { access_log off; proxy_pass http://127.0.0.1:$port; }

  Apache, in the HTTPS VirtualHost (a2enmod proxy_http headers), its CustomLog line
  replaced by the last one:
    Header always set Strict-Transport-Security "max-age=31536000"
    ProxyPass "/quorvel" "http://127.0.0.1:$port/quorvel"
    SetEnvIf Request_URI "^/quorvel" quorvel_report
    CustomLog \${APACHE_LOG_DIR}/access.log combined env=!quorvel_report

Open TCP ports 21 and $passive_min_port-$passive_max_port (passive data connections) in the firewall; behind
NAT, set pasv_address in /etc/vsftpd.conf. FTP requires TLS, with the certificate
$tls_certificate. The desktop program's settings, in [ftp]:
  Host=$host
  Username=$ftp_user
  Password=<the password you gave>
  Tls=required
EOF
if [ -n "$pin_to_print" ]; then
    cat <<EOF
  CertificatePins=$pin_to_print
(the certificate was made here and signed by itself: the program accepts it by this
digest of its key; keep $tls_folder to keep the digest)
EOF
fi
cat <<EOF

Reports are kept 400 days (systemctl edit quorvel-report-sweep.service to change it).
What uploads may store in total is bounded only by the free space of $site;
put $reports on a filesystem of its own to bound it (README).
EOF
