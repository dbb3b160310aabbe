"""scripts/demo/ftp_drop_box.py gives its account the drop box's rights: storing a new
file, and nothing that changes or reveals a stored one, over TLS only."""
import ftplib
import io
import os
import ssl
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "..", "scripts", "demo", "ftp_drop_box.py")
USER = "quorvel"
PASSWORD = "drop-box;2018"
NAME = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"
REPORT = b"01/01/2018;EQUIPE;Ana;3\r\n"
# Longest wait for the server's port and for each reply.
LIMIT_S = 10


class DropBoxRights(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(self.root.name, "httpdocs", "quorvel"))
        certificate = os.path.join(self.root.name, "cert.pem")
        key = os.path.join(self.root.name, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                        "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", certificate], check=True, capture_output=True)
        self.server = subprocess.Popen(
            [sys.executable, SERVER, self.root.name, USER, certificate, key],
            env={**os.environ, "QUORVEL_DEMO_FTP_PASSWORD": PASSWORD},
            stdout=subprocess.PIPE, text=True)
        self.port = int(self.server.stdout.readline())
        self.ftp = ftplib.FTP_TLS(context=ssl.create_default_context(cafile=certificate))
        self.ftp.connect("127.0.0.1", self.port, timeout=LIMIT_S)
        self.ftp.login(USER, PASSWORD)
        self.ftp.prot_p()
        self.ftp.cwd("/httpdocs/quorvel/")
        self.ftp.storbinary("STOR " + NAME, io.BytesIO(REPORT))

    def tearDown(self):
        self.ftp.close()
        self.server.terminate()
        self.server.wait(LIMIT_S)
        self.server.stdout.close()
        self.root.cleanup()

    def stored(self):
        with open(os.path.join(self.root.name, "httpdocs", "quorvel", NAME), "rb") as f:
            return f.read()

    def test_stores_a_new_file(self):
        self.assertEqual(self.stored(), REPORT)

    def test_refuses_a_login_or_a_transfer_without_tls(self):
        plain = ftplib.FTP()
        plain.connect("127.0.0.1", self.port, timeout=LIMIT_S)
        with self.assertRaises(ftplib.error_perm):
            plain.login(USER, PASSWORD)
        plain.close()
        self.ftp.prot_c()
        with self.assertRaises(ftplib.error_perm):
            self.ftp.storbinary("STOR " + NAME.replace("0F", "1F", 1), io.BytesIO(REPORT))

    def test_stores_a_reports_summary_and_no_other_name(self):
        self.ftp.storbinary("STOR " + NAME + ".resumo", io.BytesIO(b"quorvel-resumo;1\r\n"))
        with open(os.path.join(self.root.name, "httpdocs", "quorvel", NAME + ".resumo"), "rb") as f:
            self.assertEqual(f.read(), b"quorvel-resumo;1\r\n")
        for name in ("index.html", ".htaccess", NAME.lower(), NAME + ".txt", NAME + ".resumo.html",
                     "1" + NAME, NAME + ".RESUMO"):
            with self.subTest(name=name):
                with self.assertRaises(ftplib.error_perm):
                    self.ftp.storbinary("STOR " + name, io.BytesIO(b"x"))
                self.assertFalse(os.path.exists(os.path.join(self.root.name, "httpdocs", "quorvel", name)))

    def test_refuses_what_changes_or_reveals_a_stored_file(self):
        other = io.BytesIO(b"replaced")
        refused = {
            "overwrite": lambda: self.ftp.storbinary("STOR " + NAME, other),
            "append": lambda: self.ftp.storbinary("APPE " + NAME, other),
            "resume": lambda: self.ftp.storbinary("STOR " + NAME, other, rest=3),
            "resume a new file": lambda: self.ftp.storbinary("STOR NEW", other, rest=3),
            "unique name": lambda: self.ftp.storbinary("STOU", other),
            "download": lambda: self.ftp.retrbinary("RETR " + NAME, lambda _: None),
            "listing": lambda: self.ftp.nlst(),
            "delete": lambda: self.ftp.delete(NAME),
            "rename": lambda: self.ftp.rename(NAME, "other"),
            "size": lambda: self.ftp.size(NAME),
        }
        for what, command in refused.items():
            with self.subTest(what):
                with self.assertRaises(ftplib.error_perm):
                    command()
        self.assertEqual(self.stored(), REPORT)
        self.assertEqual(os.listdir(os.path.join(self.root.name, "httpdocs", "quorvel")), [NAME])


if __name__ == "__main__":
    unittest.main()
