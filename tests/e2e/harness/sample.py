"""The sample game with the bytecode of one build or another, as a server or an installation has it."""

import io
import shutil
import zipfile

from content.pack import archive

from .engine import SAMPLE

MODULES = ("zxgame", "cgame", "ui")


def images_of(build):
    """The bytecode images that the build translated, by game path."""
    return {f"vm/{name}.zvm": (build.folder / f"modules/pelvar/vm/{name}.zvm").read_bytes() for name in MODULES}


def sample_with_modules(folder, images):
    """Copies the sample game to the folder with these images in its modules.pk3, and returns the folder.

    Every build packs its images into the one archive of build/sample, so only a copy shows what a given build made.
    """
    shutil.copytree(SAMPLE, folder, ignore=shutil.ignore_patterns("modules.pk3", ".*", "zxconsole.log", "vxconfig.cfg"))
    (folder / "basevx/modules.pk3").write_bytes(archive(images.items()))
    return folder


def archive_of(files):
    """A zip archive of these contents, by name, as bytes."""
    contents = io.BytesIO()
    with zipfile.ZipFile(contents, "w") as archive:
        for name, data in files.items():
            archive.writestr(zipfile.ZipInfo(name), data)
    return contents.getvalue()


def sample_file(name):
    """A file of the sample game's archives."""
    for path in SAMPLE.glob("basevx/*.pk3"):
        with zipfile.ZipFile(path) as archive:
            if name in archive.namelist():
                return archive.read(name)
    raise FileNotFoundError(name)
