"""A thread that works while a test waits."""

import threading

from harness.engine import wait_until


class Worker:
    """Calls `step` over and over while it is entered. Whatever that raises, the test gets."""

    def __enter__(self):
        self.lock = threading.RLock()
        self._stopping = False
        self._failure = None
        self._thread = threading.Thread(target=self._work, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._stopping = True
        self._thread.join()
        self.close()
        self._check()

    def wait(self, probe, what):
        """Returns the first true result of `probe`, during which the worker stands still."""
        def locked_probe():
            self._check()
            with self.lock:
                return probe()

        return wait_until(locked_probe, what)

    def _work(self):
        try:
            while not self._stopping:
                self.step()
        except Exception as failure:
            self._failure = failure

    def _check(self):
        if self._failure:
            raise self._failure
