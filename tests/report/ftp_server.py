"""A throwaway FTP server for the publishing tests.

Usage: ftp_server.py HOME USER PASSWORD [CERTIFICATE KEY]
Listens on a free port of 127.0.0.1, prints that port on a line of its own once it
accepts connections, and serves until it is killed. USER may read and write in HOME.
Given a certificate and its key (PEM), the session must turn TLS before the login, and
every data connection is TLS too.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    home, user, password = sys.argv[1:4]
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")
    handler = FTPHandler
    if len(sys.argv) == 6:
        handler = TLS_FTPHandler
        handler.certfile, handler.keyfile = sys.argv[4:6]
        handler.tls_control_required = True
        handler.tls_data_required = True
    handler.authorizer = authorizer
    # A refused login is answered at once rather than after the usual pause.
    handler.auth_failed_timeout = 0.1
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
