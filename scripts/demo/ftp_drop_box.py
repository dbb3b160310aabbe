"""The demonstration's FTP server: a drop box into the report server's folder.

Usage: QUORVEL_DEMO_FTP_PASSWORD=... ftp_drop_box.py ROOT USER
Listens on a free port of 127.0.0.1, prints that port on a line of its own once it
accepts connections, and serves until it is stopped. USER, with the password from
the environment (never on the command line, where other users could read it), may
change folders and store files below ROOT, and nothing else: the same rights as the
production vsftpd configuration (server/vsftpd.conf) gives the upload account.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user = sys.argv[1:3]
    password = os.environ["QUORVEL_DEMO_FTP_PASSWORD"]
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="ew")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "Quorvel"
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
