"""Stands on 127.0.0.1:PORT (the demonstration's) for something that is not the PostgreSQL the demonstration
may use.

Usage: fake_postgres.py cleartext|silent RECORD PORT
Prints "ready" once it listens. "cleartext" answers as a PostgreSQL server that asks
for the password in clear and appends every byte it receives to RECORD; "silent"
accepts connections and never answers.
"""
import socket
import struct
import sys

# Longest wait for a client's next bytes.
READ_LIMIT_S = 5
AUTH_CLEARTEXT = 3


def main():
    mode, record, port = sys.argv[1:4]
    listener = socket.create_server(("127.0.0.1", int(port)))
    print("ready", flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        if mode == "silent":
            held.append(connection)
            continue
        connection.settimeout(READ_LIMIT_S)
        received = b""
        try:
            received += connection.recv(8)  # SSLRequest or StartupMessage
            connection.sendall(b"N")
            received += connection.recv(4096)
            connection.sendall(b"R" + struct.pack("!II", 8, AUTH_CLEARTEXT))
            received += connection.recv(4096)
        except OSError:
            pass
        with open(record, "ab") as f:
            f.write(received)
        connection.close()


if __name__ == "__main__":
    main()
