"""Trigger types and prompts by the names a book source gives them, and their codes in a description."""

TRIGGER_TYPES = {
    "activate": 1,
    "deactivate": 2,
    "fade-in": 4,
    "fade-out": 5,
    "navigation": 6,
    "animation": 7,
    "highlight": 8,
    "move": 9,
    "rotate": 10,
    "scale": 11,
}

# The reader wires nothing for these; a source may still name them, as the format has them.
UNWIRED_TYPES = {"activate", "deactivate", "fade-in", "fade-out"}

PROMPTS = {
    "tap": 0,
    "paired-tap": 1,
    "page-load": 2,
    "collision": 3,
    "autoplay": 4,
}


def listed(names):
    return ", ".join(names)
