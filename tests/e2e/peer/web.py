"""A scripted HTTP server on this machine."""

import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from .worker import Worker


class _Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        web = self.server.web
        web.requests.append((self.path, self.headers))
        status, headers, body = web.answers.get(self.path, (404, {}, b""))
        self.send_response(status)
        for name, value in {"Content-Length": len(body), **headers}.items():
            self.send_header(name, str(value))
        try:
            self.end_headers()
            self.wfile.write(body)
        except ConnectionError:
            pass  # The client has refused the rest.
        web.may_close.wait()

    def log_message(self, *_):
        pass


class Web(Worker):
    """Answers what `offer` has set up, and anything else with 404. `requests` holds each path with its headers.

    While `may_close` is cleared, a connection stays open after its answer. With `tls`, a context, it speaks HTTPS.
    """

    def __init__(self, tls=None):
        self.answers = {}
        self.requests = []
        self.may_close = threading.Event()
        self.may_close.set()
        self._server = ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self._server.timeout = 0.05
        self._server.web = self
        if tls:
            self._server.socket = tls.wrap_socket(self._server.socket, server_side=True)
        self.url = f"{'https' if tls else 'http'}://127.0.0.1:{self._server.server_port}"

    def offer(self, path, body=b"", status=200, **headers):
        self.answers[path] = status, {name.replace("_", "-"): value for name, value in headers.items()}, body

    def step(self):
        self._server.handle_request()

    def close(self):
        self.may_close.set()
        self._server.server_close()
