#!/usr/bin/python3
"""A loopback FTP server for the upload tests.

    ftp_server.py --root DIR --user NAME --password SECRET [--mode plain|silent|tls]
                  [--cert FILE --key FILE]

Binds 127.0.0.1 on a free port and prints "PORT <n>" on one line once it listens.
plain: an ordinary server; the user may write into DIR. tls: the same behind implicit
TLS (ftps://). silent: accepts connections and never says a word.
"""
import argparse
import socket
import sys
import time


def serve_silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = listener.accept()
        held.append(conn)


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    handler = FTPHandler
    if args.mode == "tls":
        from pyftpdlib.handlers import TLS_FTPHandler

        class ImplicitTLSHandler(TLS_FTPHandler):
            # The control connection speaks TLS from its first byte.
            def handle(self):
                self.secure_connection(self.ssl_context)

            def handle_ssl_established(self):
                TLS_FTPHandler.handle(self)

        ImplicitTLSHandler.certfile = args.cert
        ImplicitTLSHandler.keyfile = args.key
        handler = ImplicitTLSHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="password")
    parser.add_argument("--mode", default="plain", choices=["plain", "silent", "tls"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    import logging
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    if args.mode == "silent":
        serve_silent()
    else:
        serve_ftp(args)


if __name__ == "__main__":
    main()
