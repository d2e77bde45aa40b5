"""The command line: book source folders in, a checked bundle out."""

import argparse
import shutil
import sys
import tempfile
from pathlib import Path

from . import bundle as bundles
from .description import write_descriptions
from .problems import BuildFailed, Problems
from .source import read_book, shelf_languages


def arguments(argv):
    parser = argparse.ArgumentParser(
        prog="book-builder",
        description="Turns book source folders into book descriptions with their narration, packs them with "
                    "their pictures and animations into a bundle, and checks it.")
    parser.add_argument("books", nargs="+", type=Path, metavar="BOOK_FOLDER",
                        help="a book source folder: book.json, one <edition>.txt per edition, and optionally "
                             "pictures/, animations/ and recordings/<edition>/")
    parser.add_argument("--bundle", type=Path, required=True, help="the bundle file to write")
    parser.add_argument("--folder", type=Path, help="keep the bundle folder here (default: a temporary one)")
    parser.add_argument("--pictures", type=Path, action="append", default=[],
                        help="a folder of pictures (.svg, .png) the books share; may be given again")
    parser.add_argument("--animations", type=Path, action="append", default=[],
                        help="a folder of frame animations (.json) the books share; may be given again")
    parser.add_argument("--fonts", type=Path, action="append", default=[],
                        help="a folder of fonts (.ttf, .otf) that editions name in fontFamily; may be given again")
    parser.add_argument("--shelf", type=Path, help="a shelf list to ship in the bundle as text/shelf.json")
    parser.add_argument("--packer", type=Path, default=shutil.which("bundle-packer"),
                        help="the bundle-packer program (default: from PATH)")
    parser.add_argument("--checker", type=Path, default=shutil.which("picturebook-check"),
                        help="the picturebook-check program (default: from PATH)")
    parser.add_argument("--resources", type=Path, help="the reader's built-in resources, for the checker")
    parser.add_argument("--no-check", action="store_true", help="pack without running the checker")
    return parser.parse_args(argv)


def build(args, work):
    problems = Problems()
    # The shelf the books go on says which languages there are.
    languages = shelf_languages(args.shelf, problems)
    books = [read_book(folder, problems, languages) for folder in args.books]
    pictures = bundles.collect(args.pictures + [b.folder / "pictures" for b in books], bundles.PICTURE_EXTENSIONS,
                               "picture", problems)
    animations = bundles.collect(args.animations + [b.folder / "animations" for b in books], (".json",),
                                 "animation", problems)
    fonts = bundles.collect(args.fonts + [b.folder / "fonts" for b in books], bundles.FONT_EXTENSIONS, "font",
                            problems)
    used_fonts = {}
    files = {}
    for book in books:
        for name, actor in book.actors.items():
            image = actor.get("imageName")
            if image and image not in pictures:
                problems.error(f"{book.folder / 'book.json'}: actors.{name}",
                               f"imageName {image!r} is no picture (a file {image}.svg or {image}.png)")
            for animation in actor.get("Animations", []):
                if animation not in animations:
                    problems.error(f"{book.folder / 'book.json'}: actors.{name}",
                                   f"Animations: {animation!r} is no animation (a file {animation}.json)")
        for edition in book.editions:
            name = edition.file.lower()
            if name in files:
                problems.error(f"{book.folder / 'book.json'}: editions.{edition.code}",
                               f"the file {edition.file!r} is also an edition of {files[name]}")
            files[name] = book.folder
            if edition.font_family:
                if edition.font_family in fonts:
                    used_fonts[edition.font_family] = fonts[edition.font_family]
                else:
                    problems.error(f"{book.folder / 'book.json'}: editions.{edition.code}",
                                   f"fontFamily {edition.font_family!r} is no font (a file {edition.font_family}.ttf "
                                   "or .otf in --fonts or the book's fonts/)")
    problems.stop_if_any()

    output = bundles.BundleFolder(args.folder or work / "bundle", work)
    bundles.write_pictures(pictures, output)
    bundles.write_animations(animations, output)
    bundles.write_fonts(used_fonts.values(), output)
    if args.shelf:
        bundles.write_shelf(args.shelf, output)
    for book in books:
        write_descriptions(book, output, problems)

    if not args.packer:
        raise BuildFailed("no bundle-packer: give --packer PATH")
    bundles.pack(args.packer, output, args.bundle)
    if args.no_check:
        return 0
    if not args.checker:
        raise BuildFailed("no picturebook-check: give --checker PATH, or --no-check")
    status = bundles.check(args.checker, args.bundle, args.resources)
    if status != 0:
        raise BuildFailed(f"{args.bundle} has errors (picturebook-check exit {status})")
    return 0


def main(argv):
    args = arguments(argv)
    try:
        with tempfile.TemporaryDirectory(prefix="book-builder-") as work:
            return build(args, Path(work))
    except BuildFailed as failure:
        for line in str(failure).splitlines():
            print(f"book-builder: {line}", file=sys.stderr)
        return 1
