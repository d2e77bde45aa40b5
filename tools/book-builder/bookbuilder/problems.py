"""Mistakes found in the sources, collected so that an author sees them all at once."""


class BuildFailed(Exception):
    """The build stops; the message says why (one mistake a line)."""


class Problems:
    def __init__(self):
        self.lines = []

    def error(self, where, message):
        self.lines.append(f"{where}: {message}")

    def stop_if_any(self):
        if self.lines:
            lines, self.lines = self.lines, []
            raise BuildFailed("\n".join(lines))
