"""The bundle folder (pictures with their object templates, animations, descriptions, audio), packed
with bundle-packer and checked with picturebook-check."""

import json
import shutil
import subprocess
from pathlib import Path

from .problems import BuildFailed

KIND_FOLDERS = ("text", "templates", "materials", "sprites", "animations", "audio")
PICTURE_EXTENSIONS = (".svg", ".png")
FONT_EXTENSIONS = (".ttf", ".otf")
# Every actor's template names this white material, so a page script can tint its copy.
ACTOR_MATERIAL = "ActorMaterial"


class BundleFolder:
    """The folders a build writes into; `work` is scratch space for narration."""

    def __init__(self, root, work):
        self.root = Path(root)
        self.work = Path(work)
        if self.root.exists():
            shutil.rmtree(self.root)
        for folder in KIND_FOLDERS:
            (self.root / folder).mkdir(parents=True)

    @property
    def text(self):
        return self.root / "text"

    @property
    def audio(self):
        return self.root / "audio"


def collect(folders, extensions, what, problems):
    """name -> file over all folders, sorted by name; a name in two folders is a mistake."""
    found = {}
    for folder in folders:
        for path in sorted(Path(folder).glob("*")):
            if path.suffix.lower() not in extensions:
                continue
            if path.stem in found:
                problems.error(path, f"the {what} {path.stem!r} is also {found[path.stem]}")
                continue
            found[path.stem] = path
    return dict(sorted(found.items()))


def write_pictures(pictures, output):
    """Each picture becomes a sprite and an object template of the same name."""
    for name, path in pictures.items():
        shutil.copy(path, output.root / "sprites" / path.name)
        template = {"name": name, "spriteRenderer": {"sprite": name, "material": ACTOR_MATERIAL}}
        (output.root / "templates" / f"{name}.json").write_text(json.dumps(template, indent=1) + "\n")
    (output.root / "materials" / f"{ACTOR_MATERIAL}.json").write_text(json.dumps({"color": [1, 1, 1, 1]}) + "\n")


def write_animations(animations, output):
    for path in animations.values():
        shutil.copy(path, output.root / "animations" / path.name)


def write_fonts(fonts, output):
    """Only the fonts an edition names: a folder of fonts may hold hundreds."""
    if fonts:
        (output.root / "fonts").mkdir(exist_ok=True)
    for path in fonts:
        shutil.copy(path, output.root / "fonts" / path.name)


def write_shelf(shelf, output):
    shutil.copy(shelf, output.text / "shelf.json")


def pack(packer, output, bundle):
    Path(bundle).parent.mkdir(parents=True, exist_ok=True)
    try:
        # Pictures are rasterised once here, not on every start of the reader.
        run = subprocess.run([str(packer), "--strict", "--rasterize-svg", str(output.root), str(bundle)],
                             capture_output=True, text=True)
    except OSError as error:
        raise BuildFailed(f"cannot run the packer {packer}: {error}") from error
    if run.returncode != 0:
        raise BuildFailed(f"the packer wrote no bundle:\n{run.stderr.strip()}")


def check(checker, bundle, resources):
    """Runs the checker on the bundle and prints what it says; its exit code."""
    command = [str(checker), str(bundle)]
    if resources:
        command += ["--resources", str(resources)]
    try:
        run = subprocess.run(command, capture_output=True, text=True)
    except OSError as error:
        raise BuildFailed(f"cannot run the checker {checker}: {error}") from error
    print(run.stdout, end="")
    print(run.stderr, end="")
    return run.returncode
