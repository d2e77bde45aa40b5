"""Reading a book source folder: book.json (actors, pages, triggers) and one text file per edition."""

import json
import re
from dataclasses import dataclass, field
from pathlib import Path

from .names import PROMPTS, TRIGGER_TYPES, listed

BOOK_KEYS = {"id", "textStartPositionY", "textFontSize", "fontColor", "editions", "actors", "pages"}
EDITION_KEYS = {"id", "file", "voice", "language", "narration", "fontFamily"}
NARRATIONS = ("espeak", "recorded")
PAGE_KEYS = {"actors", "script", "narrate", "draggable", "triggers", "fontColor"}
TRIGGER_KEYS = {"actor", "type", "prompts", "invokers", "params"}
INVOKER_KEYS = {"word", "actor", "symmetricallyPaired"}
# The reader languages of a shelf list without "languages" of its own, by name and by code.
BUILT_IN_LANGUAGES = ({"name": "English", "code": "en"}, {"name": "Swahili", "code": "sw"})

# The page script's word lists (the reader's scriptWords): the words that switch day and night.
SCRIPT_WORD_LINES = ("day-words:", "night-words:")

PAGE_LINE = re.compile(r"^==\s*page(?:\s+(\d+))?\s*$")
PLACED_LINE = re.compile(r"^@\s*(\S+)\s+(\S+)\s*:\s?(.*)$")


@dataclass
class Stanza:
    text: str
    position: tuple = None  # (x, y) in canvas units when the stanza is placed by hand


@dataclass
class EditionPage:
    stanzas: list = field(default_factory=list)
    words: dict = field(default_factory=dict)  # key used by triggers -> the word as it is on the page
    stars: list = field(default_factory=list)
    script_words: dict = field(default_factory=dict)  # "day"/"night" -> the words that switch the page's scenery
    line: int = 0

    def all_words(self):
        """The page's words in the reader's order: stanza by stanza, cut at every single space."""
        return [word for stanza in self.stanzas for word in stanza.text.split(" ")]


@dataclass
class Edition:
    code: str
    file: str
    language: str
    id: int = 0  # reported to analytics as APP_ID: one of its own per edition
    voice: str = None
    narration: str = "espeak"
    pages: list = field(default_factory=list)
    font_family: str = None  # a font of --fonts or the book's fonts/, which the bundle carries for the edition
    text_file: Path = None
    recordings: Path = None  # recordings/<code>/ of the book folder, for recorded narration


@dataclass
class BookSource:
    folder: Path
    id: int
    text_start_y: float
    font_size: int
    editions: list
    actors: dict
    pages: list
    font_color: str = "#000000"  # the words' colour, as the reader's fontColor


def unknown_keys(record, known, where, problems):
    for key in record:
        if key not in known:
            problems.error(where, f"unknown key {key!r} (known: {listed(sorted(known))})")


def read_json(path, problems):
    """The JSON value in the file at `path`; one error and a stop when it cannot be read or parsed."""
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except OSError as error:
        problems.error(path, f"cannot be read: {error}")
    except json.JSONDecodeError as error:
        problems.error(f"{path}:{error.lineno}:{error.colno}", f"not valid JSON: {error.msg}")
    problems.stop_if_any()


def number(text):
    """A number as written: 12 stays an integer, 1.5 a float."""
    try:
        return int(text)
    except ValueError:
        return float(text)


def read_edition_text(path, problems):
    """The pages of one edition's text file, or none when it cannot be read."""
    try:
        lines = path.read_text(encoding="utf-8").splitlines()
    except (OSError, UnicodeDecodeError) as error:
        problems.error(path, f"cannot be read: {error}")
        return None
    pages = []
    for number_of_line, raw in enumerate(lines, start=1):
        where = f"{path}:{number_of_line}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        heading = PAGE_LINE.match(line)
        if heading:
            if heading.group(1) is not None and int(heading.group(1)) != len(pages):
                problems.error(where, f"page {heading.group(1)} where page {len(pages)} comes next")
            pages.append(EditionPage(line=number_of_line))
            continue
        if not pages:
            problems.error(where, "text before the first \"== page\" line")
            continue
        page = pages[-1]
        if line.startswith("words:"):
            for pair in line[len("words:"):].split():
                key, equals, word = pair.partition("=")
                if not equals or not key or not word:
                    problems.error(where, f"{pair!r} is no key=word pair")
                elif key in page.words:
                    problems.error(where, f"the key {key!r} is given twice")
                else:
                    page.words[key] = word
        elif line.startswith("stars:"):
            page.stars.extend(line[len("stars:"):].split())
        elif line.startswith(SCRIPT_WORD_LINES):
            kind, _, listed_words = line.partition("-words:")
            page.script_words.setdefault(kind, []).extend(listed_words.split())
        else:
            placed = PLACED_LINE.match(line)
            if placed:
                try:
                    position = (number(placed.group(1)), number(placed.group(2)))
                except ValueError:
                    problems.error(where, "a placed stanza is \"@ X Y: text\", X and Y numbers in canvas units")
                    continue
                text = placed.group(3).strip()
            else:
                position, text = None, line
            if "  " in text:
                problems.error(where, "two spaces in a row make an empty word")
            page.stanzas.append(Stanza(text, position))

    for index, page in enumerate(pages):
        where = f"{path}:{page.line} (page {index})"
        words = page.all_words()
        if not page.stanzas:
            problems.error(where, "a page without text")
        for key, word in page.words.items():
            if word not in words:
                problems.error(where, f"words: {key}={word}: {word!r} is not on the page")
        for star in page.stars:
            if star not in words:
                problems.error(where, f"stars: {star!r} is not on the page")
    return pages


def language_names(language):
    """What an edition may call a language: its name, its code, and for the built-in two their built-in
    names, which editions written before a list named them in their own words ("Kiswahili") keep."""
    built_in = [known["name"] for known in BUILT_IN_LANGUAGES if known["code"] == language["code"]]
    return (language["name"], language["code"], *built_in)


def shelf_languages(shelf, problems):
    """The reader languages the shelf list file `shelf` gives, or the built-in two (also without a list).

    Only what the builder needs of them is checked here, a code and a name each; the checker says
    the rest (repeated codes, directions, fonts and pictures)."""
    if shelf is None:
        return BUILT_IN_LANGUAGES
    data = read_json(shelf, problems)
    languages = data.get("languages") if isinstance(data, dict) else None
    if languages is None:
        return BUILT_IN_LANGUAGES
    if not isinstance(languages, list) or not languages:
        problems.error(shelf, "'languages' is a list of reader languages, each {\"code\": ..., \"name\": ...}")
        problems.stop_if_any()
    for index, language in enumerate(languages):
        if not isinstance(language, dict) or not all(
                isinstance(language.get(key), str) and language.get(key) for key in ("code", "name")):
            problems.error(f"{shelf}: languages[{index}]", "a reader language has a 'code' and a 'name', both text")
    problems.stop_if_any()
    return tuple({"name": language["name"], "code": language["code"]} for language in languages)


def read_book(folder, problems, languages=BUILT_IN_LANGUAGES):
    """The book source in `folder`, checked; raises BuildFailed with every mistake found.

    An edition's language is one of `languages` (shelf_languages), by its name or its code."""
    book_file = folder / "book.json"
    book = read_json(book_file, problems)
    if not isinstance(book, dict):
        problems.error(book_file, "must be a JSON object")
        problems.stop_if_any()
    unknown_keys(book, BOOK_KEYS, book_file, problems)
    for key, kind in (("id", int), ("textStartPositionY", (int, float)), ("textFontSize", int),
                      ("editions", dict), ("actors", dict), ("pages", list)):
        if not isinstance(book.get(key), kind) or isinstance(book.get(key), bool):
            problems.error(book_file, f"{key!r} is missing or of the wrong kind")
    if not isinstance(book.get("fontColor", ""), str):
        problems.error(book_file, "'fontColor' is a colour, \"#RRGGBB\" or \"#RRGGBBAA\"")
    problems.stop_if_any()

    editions = []
    for position, (code, entry) in enumerate(book["editions"].items()):
        where = f"{book_file}: editions.{code}"
        if not isinstance(entry, dict):
            problems.error(where, "must be an object")
            continue
        unknown_keys(entry, EDITION_KEYS, where, problems)
        # Without an id of its own, an edition counts on from the book's: the first keeps it.
        edition = Edition(code=code, file=entry.get("file", ""), language=entry.get("language", ""),
                          voice=entry.get("voice"), narration=entry.get("narration", "espeak"),
                          font_family=entry.get("fontFamily"),
                          id=entry.get("id", book["id"] + position))
        if not isinstance(edition.id, int) or isinstance(edition.id, bool):
            problems.error(where, "'id' is the edition's id, an integer (analytics report it as APP_ID)")
        else:
            for other in editions:
                if other.id == edition.id:
                    problems.error(where, f"'id' {edition.id} is also edition {other.code}'s: analytics could not "
                                          "tell the two apart")
        if not edition.file or not isinstance(edition.file, str):
            problems.error(where, "'file' names the book description (the shelf's book name)")
        if not any(edition.language in language_names(language) for language in languages):
            problems.error(where, "'language' is a reader language of the shelf list, by name or code: " +
                           listed(f"{language['name']} ({language['code']})" for language in languages))
        if edition.font_family is not None and (not isinstance(edition.font_family, str) or not edition.font_family):
            problems.error(where, "'fontFamily' names a font file (NAME.ttf or NAME.otf) without its extension")
        if edition.narration not in NARRATIONS:
            problems.error(where, f"'narration' is one of {listed(NARRATIONS)}")
        if edition.narration == "espeak" and not edition.voice:
            problems.error(where, "'voice' names the espeak-ng voice that speaks the edition (en-us, sw, ...)")
        edition.text_file = folder / f"{code}.txt"
        edition.recordings = folder / "recordings" / code
        edition.pages = read_edition_text(edition.text_file, problems) or []
        if edition.pages and len(edition.pages) != len(book["pages"]):
            problems.error(edition.text_file,
                           f"has {len(edition.pages)} pages, book.json {len(book['pages'])}")
        editions.append(edition)

    actors = book["actors"]
    for name, actor in actors.items():
        if not isinstance(actor, dict):
            problems.error(f"{book_file}: actors.{name}", "must be an object of actor keys")

    for number_of_page, page in enumerate(book["pages"]):
        check_page(number_of_page, page, actors, editions, f"{book_file}: pages[{number_of_page}]", problems)
    problems.stop_if_any()
    return BookSource(folder=folder, id=book["id"], text_start_y=book["textStartPositionY"],
                      font_size=book["textFontSize"], editions=editions, actors=actors, pages=book["pages"],
                      font_color=book.get("fontColor", "#000000"))


def check_page(number_of_page, page, actors, editions, where, problems):
    if not isinstance(page, dict):
        problems.error(where, "must be an object")
        return
    unknown_keys(page, PAGE_KEYS, where, problems)
    if not isinstance(page.get("fontColor", ""), str):
        problems.error(where, "'fontColor' is a colour, \"#RRGGBB\" or \"#RRGGBBAA\"")
    labels = page.get("actors", [])
    for label in labels:
        if label not in actors:
            problems.error(where, f"actors: no actor {label!r} in the book's actors")
    for label in page.get("draggable", []):
        if label not in labels:
            problems.error(where, f"draggable: {label!r} is not among the page's actors")
    for index, trigger in enumerate(page.get("triggers", [])):
        at = f"{where}.triggers[{index}]"
        if not isinstance(trigger, dict):
            problems.error(at, "must be an object")
            continue
        unknown_keys(trigger, TRIGGER_KEYS, at, problems)
        if trigger.get("actor") not in labels:
            problems.error(at, f"actor: {trigger.get('actor')!r} is not among the page's actors")
        if trigger.get("type") not in TRIGGER_TYPES:
            problems.error(at, f"type: {trigger.get('type')!r} is none of {listed(TRIGGER_TYPES)}")
        for prompt in trigger.get("prompts", []):
            if prompt not in PROMPTS:
                problems.error(at, f"prompts: {prompt!r} is none of {listed(PROMPTS)}")
        if not isinstance(trigger.get("params", {}), dict):
            problems.error(at, "params: must be an object (the trigger type's Params)")
        for invoker in trigger.get("invokers", []):
            if not isinstance(invoker, dict):
                problems.error(at, "invokers: each is {\"word\": key} or {\"actor\": name}")
                continue
            unknown_keys(invoker, INVOKER_KEYS, f"{at}.invokers", problems)
            if "word" in invoker:
                for edition in editions:
                    if number_of_page < len(edition.pages) and invoker["word"] not in edition.pages[number_of_page].words:
                        problems.error(f"{edition.text_file} (page {number_of_page})",
                                       f"words: no word for the key {invoker['word']!r}, which {at} names")
            elif invoker.get("actor") not in labels:
                problems.error(at, f"invokers: {invoker.get('actor')!r} is not among the page's actors")
