"""asset-server answers every request as the page scheme would: whatever bytes its
target decodes to and however long it is, the shell's page serving answers it.

    asset_server_test.py ASSET_SERVER
"""

import re
import socket
import subprocess
import sys
import time
import unittest

SERVER = sys.argv[1]


def exchange(port, request, pieces=()):
    """Sends `request` (then each of `pieces`, a moment apart) and reads the answer
    until the server closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(request)
        for piece in pieces:
            time.sleep(0.05)
            connection.sendall(piece)
        answer = b""
        while True:
            part = connection.recv(1 << 16)
            if not part:
                break
            answer += part
    head, _, body = answer.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split(" ")[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(": ")
        headers[name.lower()] = value
    return status, headers, body


def get(port, target, method=b"GET", body=b""):
    request = method + b" " + target + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    if body:
        request += b"Content-Length: %d\r\n" % len(body)
    return exchange(port, request + b"\r\n" + body)


class AssetServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = subprocess.Popen([SERVER, "0"], stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(re.fullmatch(r"listening on http://127\.0\.0\.1:(\d+)/\n", line).group(1))
        # Page serving falls back to the title page for a key it does not hold.
        cls.title = cls.answer(b"/index.html")
        cls.script = cls.answer(b"/js/pc.js")

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)

    @classmethod
    def answer(cls, target, method=b"GET", body=b""):
        status, headers, content = get(cls.port, target, method, body)
        return status, headers.get("content-type"), headers.get("access-control-allow-origin"), content

    def test_references_are_assets(self):
        self.assertEqual(self.title[:3], (200, "text/html", "shoji://localhost"))
        self.assertEqual(self.script[:3], (200, "text/javascript", "shoji://localhost"))
        self.assertNotEqual(self.title[3], self.script[3])

    def test_paths_that_decode_to_line_breaks_reach_page_serving(self):
        cases = [
            (b"/%0A", self.title),
            (b"/%0D", self.title),
            (b"/js/pc.js%0D%0A", self.title),
            (b"/js/pc.js?%0A", self.script),
            (b"/js/pc%2Ejs", self.script),
        ]
        for target, expected in cases:
            with self.subTest(target):
                self.assertEqual(self.answer(target), expected)

    def test_long_targets_reach_page_serving(self):
        # Past the HTTP library's 8 KiB, and the browser's own 2 MiB limit on a URL.
        for length in (8193, 2 * 1024 * 1024):
            with self.subTest(length=length):
                self.assertEqual(self.answer(b"/" + b"k" * length), self.title)
                self.assertEqual(self.answer(b"/js/pc.js?" + b"q" * length), self.script)
                self.assertEqual(self.answer(b"/js/pc.js" + b"%0A" * length), self.title)

    def test_every_method_is_answered_alike(self):
        self.assertEqual(self.answer(b"/js/pc.js", method=b"POST", body=b"x" * 100000), self.script)
        self.assertEqual(self.answer(b"/%0A", method=b"PUT", body=b"{}"), self.title)
        status, headers, body = get(self.port, b"/js/pc.js", method=b"HEAD")
        self.assertEqual((status, headers["content-length"], body), (200, str(len(self.script[3])), b""))

    def test_a_head_sent_in_pieces_is_read_whole(self):
        # The blank line that ends the head arrives split between reads.
        for pieces in ([b"\r\n", b"\r\n"], [b"\r\n\r", b"\n"], [b"\r", b"\n\r", b"\n"], [b"\n", b"\n"]):
            with self.subTest(pieces):
                status, headers, body = exchange(self.port, b"GET /js/pc.js HTTP/1.1", pieces)
                self.assertEqual((status, body), (200, self.script[3]))

    def test_requests_that_are_not_http_are_refused(self):
        for request in (b"GET /index.html\r\n\r\n", b"GET  /index.html HTTP/1.1\r\n\r\n", b"hello\r\n\r\n",
                        b"GET /a b HTTP/1.1\r\n\r\n"):
            with self.subTest(request):
                self.assertEqual(exchange(self.port, request)[0], 400)
        # A head past the tool's own limit is refused rather than read on and on.
        self.assertEqual(get(self.port, b"/" + b"k" * (16 * 1024 * 1024 + 1))[0], 431)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
