"""The sample game with the bytecode of one build or another, as a server or an installation has it."""

import shutil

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
