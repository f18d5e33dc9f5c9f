import io
import wave

from seeding import write_seeds


def files():
    for channels, width, rate in ((1, 1, 8000), (2, 2, 22050), (2, 1, 48000)):
        with wave.open(contents := io.BytesIO(), "wb") as file:
            file.setparams((channels, width, rate, 0, "NONE", ""))
            file.writeframes(bytes(range(256)) * 4)
        yield contents.getvalue()


write_seeds(wav=files)
