#!/usr/bin/env python3
"""Loopback FTP server for the network tests.

Serves --root to one user (--user, --password) with every right, on 127.0.0.1
on a free port, which it prints on the first line of its output. Passive mode
uses free ports as well. Ends by itself after --lifetime seconds.
"""
import argparse
import logging
import os
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0  # answer a wrong password at once
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    stopper = threading.Timer(args.lifetime, os._exit, args=(0,))
    stopper.daemon = True
    stopper.start()
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
