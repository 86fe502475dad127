#!/usr/bin/env python3
"""Loopback HTTP server for the network tests.

Serves the files of --root on 127.0.0.1 on a free port, which it prints on the
first line of its output. "/redirect/NAME" answers 302 pointing at "/NAME";
"/stream/N" sends N bytes without announcing their size, 64 KiB at a time,
and stops early when the client hangs up. Ends by itself after --lifetime
seconds.
"""
import argparse
import functools
import os
import threading
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer


class Handler(SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/stream/"):
            left = int(self.path[len("/stream/"):])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            piece = b"x" * 65536
            try:
                while left > 0:
                    self.wfile.write(piece[:left])
                    left -= len(piece)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        prefix = "/redirect/"
        if self.path.startswith(prefix):
            self.send_response(302)
            self.send_header("Location", "/" + self.path[len(prefix):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=args.root))
    print(server.server_address[1], flush=True)
    stopper = threading.Timer(args.lifetime, os._exit, args=(0,))
    stopper.daemon = True
    stopper.start()
    server.serve_forever(poll_interval=0.5)


if __name__ == "__main__":
    main()
