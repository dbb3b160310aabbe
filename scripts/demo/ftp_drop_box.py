"""The demonstration's FTP server: a drop box into the report server's folder.

Usage: QUORVEL_DEMO_FTP_PASSWORD=... ftp_drop_box.py ROOT USER CERTIFICATE KEY
Listens on a free port of 127.0.0.1, prints that port on a line of its own once it
accepts connections, and serves until it is stopped. The session must turn TLS
(AUTH TLS, with the certificate and key given, PEM) before the login, and every data
connection is TLS too, as the production vsftpd requires. USER, with the password from
the environment (never on the command line, where other users could read it), may
change folders and store new files below ROOT, and nothing else: the rights the
production vsftpd configuration (deploy/vsftpd.conf) gives the upload account. No
listing, reading, deleting or renaming (the permissions), no append (APPE), resume
(REST) or unique names (STOU) (the commands are unknown), and no overwriting: a file
is only ever created, never opened again. Only a report's name (the upper-case UUID
the program issues) or its summary's (that name and ".resumo") may be stored.
"""
import errno
import logging
import os
import re
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import TLS_FTPHandler
from pyftpdlib.servers import FTPServer

REFUSED_COMMANDS = ("APPE", "REST", "STOU")
# A report's name as the program issues it, or its summary's (common/ReportAddress.cpp;
# tests/server/ReportNameShape_test.cpp holds the two together).
STORED_NAME = re.compile(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}(\.resumo)?")


class CreateOnlyFS(AbstractedFS):
    """Files opened for writing are created, never replaced ("x" instead of "w"), and only
    under the names the program uploads. A refusal carries its error number, which
    pyftpdlib's reply needs."""

    def open(self, filename, mode):
        if "a" in mode or "+" in mode:
            raise PermissionError(errno.EACCES, "only new files may be stored")
        if "w" in mode and not STORED_NAME.fullmatch(os.path.basename(filename)):
            raise PermissionError(errno.EACCES, "only a report or its summary may be stored")
        return super().open(filename, mode.replace("w", "x"))


class DropBoxHandler(TLS_FTPHandler):
    proto_cmds = {name: entry for name, entry in TLS_FTPHandler.proto_cmds.items() if name not in REFUSED_COMMANDS}
    abstracted_fs = CreateOnlyFS
    banner = "Quorvel"
    tls_control_required = True
    tls_data_required = True


def main():
    root, user, certificate, key = sys.argv[1:5]
    password = os.environ["QUORVEL_DEMO_FTP_PASSWORD"]
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="ew")
    DropBoxHandler.authorizer = authorizer
    DropBoxHandler.certfile = certificate
    DropBoxHandler.keyfile = key
    server = FTPServer(("127.0.0.1", 0), DropBoxHandler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
