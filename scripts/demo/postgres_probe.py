"""Checks what already listens on the demonstration's database port before the
demonstration hands it a password.

Usage: PGPASSWORD=... postgres_probe.py PORT
Speaks PostgreSQL's protocol to 127.0.0.1:PORT as user postgres, database esus, and
succeeds (exit 0, nothing printed) only when the server answers as PostgreSQL and
accepts the password from PGPASSWORD. The password itself is never sent: only
SCRAM-SHA-256, where the server must also prove that it knows the password, and MD5
(an older e-SUS server's method), which sends a salted hash, are spoken; a request for
the password in clear is refused. Otherwise prints, in Portuguese, what it found and
exits with 1. TLS is used when the server offers it, without checking its certificate:
SCRAM's proof is the check that matters here.
"""
import base64
import hashlib
import hmac
import os
import secrets
import socket
import ssl
import struct
import sys

USER = "postgres"
DATABASE = "esus"
# Longest wait for each answer of the server.
ANSWER_LIMIT_S = 5
# Beyond this, a server's iteration count only serves to keep us busy.
MAX_SCRAM_ITERATIONS = 1_000_000
# The longest message read: an authentication request or an error, never more.
MAX_MESSAGE_BYTES = 64 * 1024

SSL_REQUEST_CODE = 80877103
PROTOCOL_3 = 196608
AUTH_OK, AUTH_CLEARTEXT, AUTH_MD5, AUTH_SASL, AUTH_SASL_CONTINUE, AUTH_SASL_FINAL = 0, 3, 5, 10, 11, 12


class Refused(Exception):
    """What was found, in the words the person running the demonstration reads."""


def receive_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise Refused("fechou a conexão sem responder como um PostgreSQL")
        data += chunk
    return data


def receive_message(sock):
    """One backend message: its type byte and its body."""
    kind = receive_exactly(sock, 1)
    (length,) = struct.unpack("!I", receive_exactly(sock, 4))
    if length < 4 or length > MAX_MESSAGE_BYTES:
        raise Refused("não responde como um PostgreSQL")
    return kind, receive_exactly(sock, length - 4)


def send_message(sock, kind, body):
    sock.sendall(kind + struct.pack("!I", len(body) + 4) + body)


def error_text(body):
    """The M field of an ErrorResponse."""
    for field in body.split(b"\0"):
        if field.startswith(b"M"):
            return field[1:].decode("utf-8", "replace")
    return "erro sem mensagem"


def expect_authentication(sock):
    kind, body = receive_message(sock)
    if kind == b"E":
        raise Refused("o PostgreSQL recusou: " + error_text(body))
    if kind != b"R" or len(body) < 4:
        raise Refused("não responde como um PostgreSQL")
    (code,) = struct.unpack("!I", body[:4])
    return code, body[4:]


def scram_sha_256(sock, password):
    """Authenticates with SCRAM-SHA-256 and checks the server's own proof."""
    client_nonce = base64.b64encode(secrets.token_bytes(18)).decode()
    client_first_bare = "n=,r=" + client_nonce
    first = ("n,," + client_first_bare).encode()
    send_message(sock, b"p", b"SCRAM-SHA-256\0" + struct.pack("!I", len(first)) + first)

    code, server_first = expect_authentication(sock)
    if code != AUTH_SASL_CONTINUE:
        raise Refused("interrompeu a autenticação SCRAM")
    fields = dict(item.split("=", 1) for item in server_first.decode().split(",") if "=" in item)
    nonce, salt, iterations = fields.get("r", ""), fields.get("s", ""), int(fields.get("i", "0"))
    if not nonce.startswith(client_nonce) or not salt or not 0 < iterations <= MAX_SCRAM_ITERATIONS:
        raise Refused("respondeu à autenticação SCRAM de forma inválida")

    salted = hashlib.pbkdf2_hmac("sha256", password.encode(), base64.b64decode(salt), iterations)
    client_key = hmac.digest(salted, b"Client Key", "sha256")
    stored_key = hashlib.sha256(client_key).digest()
    final_without_proof = "c=biws,r=" + nonce
    auth_message = ",".join([client_first_bare, server_first.decode(), final_without_proof]).encode()
    signature = hmac.digest(stored_key, auth_message, "sha256")
    proof = bytes(a ^ b for a, b in zip(client_key, signature))
    send_message(sock, b"p", (final_without_proof + ",p=" + base64.b64encode(proof).decode()).encode())

    code, server_final = expect_authentication(sock)
    server_key = hmac.digest(salted, b"Server Key", "sha256")
    expected = b"v=" + base64.b64encode(hmac.digest(server_key, auth_message, "sha256"))
    if code != AUTH_SASL_FINAL or not hmac.compare_digest(server_final.split(b",")[0], expected):
        raise Refused("não provou conhecer a senha (não é o PostgreSQL que a senha abre)")


def md5_password(sock, password, salt):
    inner = hashlib.md5((password + USER).encode()).hexdigest()
    answer = "md5" + hashlib.md5(inner.encode() + salt).hexdigest()
    send_message(sock, b"p", answer.encode() + b"\0")


def probe(port, password):
    sock = socket.create_connection(("127.0.0.1", port), timeout=ANSWER_LIMIT_S)
    sock.sendall(struct.pack("!II", 8, SSL_REQUEST_CODE))
    answer = receive_exactly(sock, 1)
    if answer == b"S":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        sock = context.wrap_socket(sock)
    elif answer != b"N":
        raise Refused("não responde como um PostgreSQL")

    startup = struct.pack("!I", PROTOCOL_3) + b"user\0" + USER.encode() + b"\0database\0" + DATABASE.encode() + b"\0\0"
    sock.sendall(struct.pack("!I", len(startup) + 4) + startup)

    code, rest = expect_authentication(sock)
    if code != AUTH_OK and not password:
        raise Refused("pede senha e a variável PGPASSWORD está vazia")
    if code == AUTH_SASL:
        if b"SCRAM-SHA-256\0" not in rest.split(b"\0\0")[0] + b"\0":
            raise Refused("pede a senha por um método que a demonstração não usa")
        scram_sha_256(sock, password)
        code, rest = expect_authentication(sock)
    elif code == AUTH_MD5:
        md5_password(sock, password, rest[:4])
        code, rest = expect_authentication(sock)
    elif code == AUTH_CLEARTEXT:
        raise Refused("pede a senha em texto claro; a demonstração não a envia assim")
    if code != AUTH_OK:
        raise Refused("pede a senha por um método que a demonstração não usa")

    # After the login, the server reports its settings and is ready, or refuses.
    while True:
        kind, body = receive_message(sock)
        if kind == b"E":
            raise Refused("o PostgreSQL recusou: " + error_text(body))
        if kind == b"Z":
            send_message(sock, b"X", b"")
            return


def main():
    port = int(sys.argv[1])
    try:
        probe(port, os.environ.get("PGPASSWORD", ""))
    except Refused as found:
        print(found)
        return 1
    except socket.timeout:
        print("não respondeu em %d s" % ANSWER_LIMIT_S)
        return 1
    except (OSError, ssl.SSLError, ValueError) as error:
        print("a conexão falhou (%s)" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
