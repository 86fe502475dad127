#!/usr/bin/env python3
"""Loopback SMTP server for the network tests.

Listens on 127.0.0.1 on a free port and prints that port on the first line of
its output. Every message received is saved in --folder as NNN.eml (the bytes
as received) and NNN.json (envelope, decoded headers, plain-text body and
attachments in base64), the JSON written last so that its presence means the
message is complete. With --user the server demands that login and password.
Recipients whose mailbox is "inexistente" are refused with a 550 reply.
Ends by itself after --lifetime seconds.
"""
import argparse
import asyncio
import base64
import email
import json
import os
from email import policy

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # a mailbox that does not exist, as a real server refuses it
        if address.startswith("inexistente@"):
            return "550 5.1.1 <%s>: caixa postal inexistente" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%03d" % self.count)
        raw = envelope.original_content or envelope.content
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        message = email.message_from_bytes(raw, policy=policy.default)
        body = message.get_body(("plain",))
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(message["From"]),
            "from_name": message["From"].addresses[0].display_name,
            "to": str(message["To"]),
            "subject": str(message["Subject"]),
            "mime_version": str(message["MIME-Version"]),
            "content_type": message.get_content_type(),
            "header_names": [name.lower() for name in message.keys()],
            "body": body.get_content() if body is not None else None,
            "attachments": [
                {
                    "filename": part.get_filename(),
                    "content_type": part.get_content_type(),
                    "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
                }
                for part in message.iter_attachments()
            ],
        }
        with open(base + ".tmp", "w", encoding="utf-8") as f:
            json.dump(summary, f, ensure_ascii=False)
        os.replace(base + ".tmp", base + ".json")
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)

    handler = Saver(args.folder)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(
            lambda: SMTP(handler, hostname="localhost",
                         authenticator=authenticator if args.user else None,
                         auth_required=bool(args.user), auth_require_tls=False),
            host="127.0.0.1", port=0)
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.sleep(args.lifetime)

    asyncio.run(serve())


if __name__ == "__main__":
    main()
