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

PROMPTS = {
    "tap": 0,
    "paired-tap": 1,
    "page-load": 2,
    "collision": 3,
    "autoplay": 4,
}


def listed(names):
    return ", ".join(names)
