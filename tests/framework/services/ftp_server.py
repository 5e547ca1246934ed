#!/usr/bin/python3
"""A loopback FTP server for the upload tests.

    ftp_server.py --root DIR --user NAME --password SECRET [--mode plain|silent|tls]
                  [--cert FILE --key FILE]

Binds 127.0.0.1 on a free port and prints "PORT <n>" on one line once it listens.
plain: an ordinary server (pyftpdlib); the user may write into DIR. tls: a small server of
its own behind implicit TLS (ftps://), control and data connections encrypted, uploads
only. silent: accepts connections and never says a word.
"""
import argparse
import os
import socket
import ssl
import sys
import threading


def serve_silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = listener.accept()
        held.append(conn)


def serve_implicit_tls(args):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    while True:
        raw, _ = listener.accept()
        threading.Thread(target=tls_session, args=(context, raw, args), daemon=True).start()


def tls_session(context, raw, args):
    try:
        conn = context.wrap_socket(raw, server_side=True)
    except (ssl.SSLError, OSError):
        raw.close()
        return
    pending = b""
    passive = None
    user = None
    logged_in = False
    folder = args.root

    def reply(line):
        conn.sendall(line.encode() + b"\r\n")

    reply("220 loopback ftps ready")
    try:
        while True:
            while b"\r\n" not in pending:
                chunk = conn.recv(4096)
                if not chunk:
                    return
                pending += chunk
            line, pending = pending.split(b"\r\n", 1)
            verb, _, argument = line.decode("utf-8", "replace").partition(" ")
            verb = verb.upper()
            if verb == "USER":
                user = argument
                reply("331 Password required")
            elif verb == "PASS":
                logged_in = user == args.user and argument == args.password
                reply("230 Logged in" if logged_in else "530 Login incorrect")
            elif verb == "QUIT":
                reply("221 Bye")
                return
            elif not logged_in:
                reply("530 Please log in")
            elif verb in ("PBSZ", "PROT", "TYPE"):
                reply("200 OK")
            elif verb == "PWD":
                reply('257 "/"')
            elif verb == "CWD":
                target = os.path.join(args.root, argument.strip("/"))
                if os.path.isdir(target):
                    folder = target
                    reply("250 OK")
                else:
                    reply("550 No such folder")
            elif verb in ("EPSV", "PASV"):
                passive = socket.socket()
                passive.bind(("127.0.0.1", 0))
                passive.listen(1)
                port = passive.getsockname()[1]
                if verb == "EPSV":
                    reply("229 Entering Extended Passive Mode (|||%d|)" % port)
                else:
                    reply("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))
            elif verb == "STOR" and passive is not None:
                reply("150 Ready for data")
                data_raw, _ = passive.accept()
                passive.close()
                passive = None
                data = context.wrap_socket(data_raw, server_side=True)
                with open(os.path.join(folder, os.path.basename(argument)), "wb") as out:
                    while True:
                        try:
                            chunk = data.recv(65536)
                        except (ssl.SSLError, OSError):
                            break
                        if not chunk:
                            break
                        out.write(chunk)
                data.close()
                reply("226 Transfer complete")
            else:
                reply("502 Not implemented")
    except (ssl.SSLError, OSError):
        return
    finally:
        conn.close()


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    handler = FTPHandler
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
    elif args.mode == "tls":
        serve_implicit_tls(args)
    else:
        serve_ftp(args)


if __name__ == "__main__":
    main()
