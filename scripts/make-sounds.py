#!/usr/bin/env python3
"""Makes the three scan sounds in assets/mp3 from generated tones, through the system's LAME library."""
import array
import ctypes
import math
import pathlib

RATE = 44100
MONO = 3


def tone(frequency, seconds, volume=0.6, overtone=0.0):
    count = int(RATE * seconds)
    ramp = int(RATE * 0.005)  # short fades keep the edges from clicking
    samples = []
    for i in range(count):
        t = i / RATE
        value = math.sin(2 * math.pi * frequency * t) + overtone * math.sin(2 * math.pi * 3 * frequency * t)
        envelope = min(1.0, i / ramp, (count - i) / ramp)
        samples.append(int(32767 * volume * envelope * value / (1 + overtone)))
    return samples


def silence(seconds):
    return [0] * int(RATE * seconds)


def encode(samples, path):
    lame = ctypes.CDLL("libmp3lame.so.0")
    lame.lame_init.restype = ctypes.c_void_p
    handle = ctypes.c_void_p(lame.lame_init())
    lame.lame_set_in_samplerate(handle, RATE)
    lame.lame_set_num_channels(handle, 1)
    lame.lame_set_mode(handle, MONO)
    lame.lame_set_brate(handle, 96)
    lame.lame_set_quality(handle, 2)
    lame.lame_set_bWriteVbrTag(handle, 0)
    if lame.lame_init_params(handle) < 0:
        raise RuntimeError("LAME rejected the parameters")
    pcm = array.array("h", samples)
    buffer = ctypes.create_string_buffer(len(samples) * 2 + 7200)
    pcm_pointer = (ctypes.c_short * len(pcm)).from_buffer(pcm)
    size = lame.lame_encode_buffer(handle, pcm_pointer, pcm_pointer, len(pcm), buffer, len(buffer))
    size += lame.lame_encode_flush(handle, ctypes.byref(buffer, size), len(buffer) - size)
    lame.lame_close(handle)
    pathlib.Path(path).write_bytes(buffer.raw[:size])


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "assets" / "mp3"
    folder.mkdir(parents=True, exist_ok=True)
    encode(tone(2400, 0.12), folder / "Beep.mp3")
    encode(tone(660, 0.12) + silence(0.04) + tone(440, 0.2), folder / "NotFound.mp3")
    encode(tone(220, 0.35, overtone=0.4), folder / "Error.mp3")


if __name__ == "__main__":
    main()
