"""Writes pictures with every encoder setting pinned, so a rerun gives the
same bytes: PNG without ancillary chunks, baseline JPEG with 4:4:4 colour
and the given JFIF density."""


JPEG_QUALITY = 90


def save_png(image, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, "PNG", optimize=False, compress_level=9)


def save_jpeg(image, path, dpi):
    path.parent.mkdir(parents=True, exist_ok=True)
    image.convert("RGB").save(path, "JPEG", quality=JPEG_QUALITY, subsampling=0,
                              progressive=False, optimize=False, dpi=(dpi, dpi))
