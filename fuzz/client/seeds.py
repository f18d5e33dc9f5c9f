from seeding import write_seeds
from support.image_variants import jpgs


def jpeg_files():
    return (contents for _, contents in jpgs())


write_seeds(jpeg_file=jpeg_files)
