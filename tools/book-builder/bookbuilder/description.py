"""Book descriptions, the reader's format (docs/book-format.md), from a book source and its narration."""

import json

from .aligner import LANGUAGE_VOICES
from .names import PROMPTS, TRIGGER_TYPES
from .narration import recorded_page, spoken_page


def stanza_records(stanzas):
    records = []
    for stanza in stanzas:
        if stanza.position is None:
            records.append({"text": stanza.text, "customPosition": False, "x": 0, "y": 0})
        else:
            records.append({"text": stanza.text, "customPosition": True, "x": stanza.position[0],
                            "y": stanza.position[1]})
    return records


def build_page(number, page, text_page, edition, actors, output, problems):
    prefix = f"{edition.file}_p{number}"
    stanzas = stanza_records(text_page.stanzas)
    words = text_page.all_words()
    star_words = set(text_page.stars)
    word_keys = text_page.words
    labels = page.get("actors", [])
    narrate = page.get("narrate", True)

    if edition.narration == "recorded":
        narration = recorded_page(number, words, prefix, narrate, edition.recordings,
                                  edition.voice or LANGUAGE_VOICES.get(edition.language), output.audio, output.work,
                                  problems)
        if narration is None:
            return None
    else:
        narration = spoken_page(words, edition.voice, prefix, narrate, output.audio, output.work)
    timestamps = []
    for index, (word, timing) in enumerate(zip(words, narration.timestamps)):
        timestamps.append({"wordIdx": index, "start": timing["start"], "end": timing["end"], "audio": timing["audio"],
                           "starWord": "Yes" if word in star_words else "No"})

    draggable = set(page.get("draggable", []))
    game_objects = []
    for label in labels:
        record = {"label": label, "tag": "", "destroyOnCollision": "", "draggable": label in draggable,
                  "rotX": 0, "rotY": 0, "rotZ": 0}
        record.update(actors[label])
        game_objects.append(record)

    triggers = []
    for trigger in page.get("triggers", []):
        invokers = []
        for invoker in trigger.get("invokers", []):
            if "word" in invoker:
                invokers.append({"invokerType": 0, "invokerID": words.index(word_keys[invoker["word"]]),
                                 "symmetricallyPaired": invoker.get("symmetricallyPaired", False)})
            else:
                invokers.append({"invokerType": 1, "invokerID": labels.index(invoker["actor"]),
                                 "symmetricallyPaired": False})
        triggers.append({"type": TRIGGER_TYPES[trigger["type"]],
                         "prompts": [PROMPTS[prompt] for prompt in trigger.get("prompts", [])],
                         "invokers": invokers, "sceneObjectId": labels.index(trigger["actor"]),
                         "Params": json.dumps(trigger.get("params", {}))})

    record = {"pageNumber": number, "script": page.get("script", "GSManager"), "gameObjects": game_objects,
              "texts": stanzas, "audioFile": narration.audio_file, "timestamps": timestamps, "triggers": triggers}
    if "fontColor" in page:
        record["fontColor"] = page["fontColor"]
    if text_page.script_words:
        record["scriptWords"] = text_page.script_words
    return record


def write_descriptions(book, output, problems):
    """Writes text/<file>.json for every edition of the book, with its narration in audio/."""
    for edition in book.editions:
        pages = [build_page(n, page, edition.pages[n], edition, book.actors, output, problems)
                 for n, page in enumerate(book.pages)]
        problems.stop_if_any()
        description = {"id": edition.id, "language": edition.language, "fontColor": book.font_color,
                       "textStartPositionX": 0, "textStartPositionY": book.text_start_y,
                       "textFontSize": book.font_size, "pages": pages}
        if edition.font_family:
            description["fontFamily"] = edition.font_family
        (output.text / f"{edition.file.lower()}.json").write_text(
            json.dumps(description, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
