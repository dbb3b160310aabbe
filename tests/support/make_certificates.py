"""Certificates for the TLS tests, made for one run: never kept, never shipped.

Usage: make_certificates.py FOLDER
Writes into FOLDER, each NAME as NAME.crt and NAME.key (PEM, the key unencrypted):
  authority     an authority the tests trust in place of the system's
  localhost     for localhost and 127.0.0.1, signed by the authority, valid now
  expired       the same names and signer, valid for a day two years ago
  elsewhere     signed by the authority, for elsewhere.invalid only
  selfsigned    for localhost and 127.0.0.1, signed by itself
  rsa           as localhost, with an RSA key (the others are ECDSA P-256)
"""
import datetime
import ipaddress
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, rsa
from cryptography.x509.oid import NameOID


def name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def write(folder, label, key, certificate):
    with open(os.path.join(folder, label + ".key"), "wb") as out:
        out.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                    serialization.NoEncryption()))
    with open(os.path.join(folder, label + ".crt"), "wb") as out:
        out.write(certificate.public_bytes(serialization.Encoding.PEM))


def certificate(subject, key, issuer, issuer_key, not_before, not_after, names, authority=False):
    builder = (x509.CertificateBuilder()
               .subject_name(name(subject))
               .issuer_name(name(issuer))
               .public_key(key.public_key())
               .serial_number(x509.random_serial_number())
               .not_valid_before(not_before)
               .not_valid_after(not_after)
               .add_extension(x509.BasicConstraints(ca=authority, path_length=None), critical=True))
    if authority:
        builder = builder.add_extension(
            x509.KeyUsage(digital_signature=True, content_commitment=False, key_encipherment=False,
                          data_encipherment=False, key_agreement=False, key_cert_sign=True, crl_sign=True,
                          encipher_only=False, decipher_only=False), critical=True)
    else:
        builder = builder.add_extension(x509.SubjectAlternativeName(names), critical=False)
        builder = builder.add_extension(x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]),
                                        critical=False)
    return builder.sign(issuer_key, hashes.SHA256())


def main():
    folder = sys.argv[1]
    now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
    hour = datetime.timedelta(hours=1)
    day = datetime.timedelta(days=1)
    local = [x509.DNSName("localhost"), x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]

    authority_key = ec.generate_private_key(ec.SECP256R1())
    authority = certificate("Quorvel test authority", authority_key, "Quorvel test authority", authority_key,
                            now - hour, now + 2 * day, [], authority=True)
    write(folder, "authority", authority_key, authority)

    def signed(label, key, not_before, not_after, names, issuer="Quorvel test authority", issuer_key=None):
        common = "localhost" if names == local else names[0].value
        write(folder, label, key,
              certificate(common, key, issuer, issuer_key or authority_key, not_before, not_after, names))

    signed("localhost", ec.generate_private_key(ec.SECP256R1()), now - hour, now + 2 * day, local)
    signed("expired", ec.generate_private_key(ec.SECP256R1()), now - 730 * day, now - 729 * day, local)
    signed("elsewhere", ec.generate_private_key(ec.SECP256R1()), now - hour, now + 2 * day,
           [x509.DNSName("elsewhere.invalid")])
    self_key = ec.generate_private_key(ec.SECP256R1())
    signed("selfsigned", self_key, now - hour, now + 2 * day, local, issuer="localhost", issuer_key=self_key)
    signed("rsa", rsa.generate_private_key(public_exponent=65537, key_size=2048), now - hour, now + 2 * day, local)


if __name__ == "__main__":
    main()
